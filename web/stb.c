/* The stb libraries the engine links, which Debian ships as libstb: compiled here for wasm from
   the same Debian headers. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_truetype.h>
#include <stb_image_write.h>
