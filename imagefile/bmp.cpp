// Placeholder until the BMP module lands.
#include "imagefile/bmp.h"

void Load(const std::string&, int32_t, int32_t, int32_t&, int32_t&) {}
void Save(const std::string&, int32_t, int32_t, int32_t, int32_t) {}
