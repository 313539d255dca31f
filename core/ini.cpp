// Placeholder until the INI reader lands.
#include "core/ini.h"

std::string IniFileName = "tandrel.ini";
const char* const IniSectionNotOpen = "";
const char* const IniBufferOverflow = "";
void IniOpenSection(const std::string&) {}
bool IniReadString(const std::string&, std::string&) { return true; }
bool IniReadNumber(const std::string&, int32_t&) { return true; }
void IniWriteString(const std::string&, const std::string&) {}
void IniWriteNumber(const std::string&, int32_t) {}
void IniCloseSection() {}
void IniExpandPath(std::string&) {}
void IniError(const std::string&) { for (;;) {} }
void ResetIni() {}
