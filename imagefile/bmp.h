// BMP files.
#pragma once

#include <cstdint>
#include <string>

void Load(const std::string& fileName, int32_t x, int32_t y, int32_t& width, int32_t& height);
void Save(const std::string& fileName, int32_t x, int32_t y, int32_t width, int32_t height);
