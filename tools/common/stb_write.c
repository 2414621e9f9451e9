/* The one translation unit that holds stb_image_write's implementation. It is
   third-party code: built without our warnings, and without the undefined-
   behaviour sanitizer, whose shift checks its JPEG writer trips. */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
