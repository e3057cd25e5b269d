// The desktop links stb's implementation from Debian's shared library; the page has no shared libraries, so
// its one copy is compiled here from the same Debian headers.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
