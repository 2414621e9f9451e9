/* The one translation unit that holds stb_image_write's implementation. It is
   third-party code: built without our warnings, and without the undefined-
   behaviour sanitizer, whose shift checks its JPEG writer trips. */
#define STB_IMAGE_WRITE_IMPLEMENTATION
/* PNG data goes through our fast compressor (fast_deflate.cpp). */
unsigned char* kv_zlib_compress(unsigned char* data, int data_len, int* out_len, int quality);
#define STBIW_ZLIB_COMPRESS kv_zlib_compress
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
