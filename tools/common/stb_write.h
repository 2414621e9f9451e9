// stb_image_write from Debian's libstb-dev: PNG and baseline JPEG encoding to memory.
#pragma once

extern "C" {
typedef void stbi_write_func(void* context, void* data, int size);
int stbi_write_png_to_func(stbi_write_func* func, void* context, int w, int h, int comp, const void* data,
                           int stride_in_bytes);
// 0 to 4 writes every PNG row with that filter; -1 (the default) tries each row's five.
extern int stbi_write_force_png_filter;
int stbi_write_jpg_to_func(stbi_write_func* func, void* context, int x, int y, int comp, const void* data,
                           int quality);
}
