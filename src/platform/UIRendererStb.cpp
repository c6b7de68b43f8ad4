// The system's Dear ImGui is built against the system's stb font rasteriser and rectangle
// packer instead of its bundled copies, so their code is compiled here, once.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
