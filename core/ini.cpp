// The INI reader. See ini.h.
//
// Every file operation runs as a step with I/O checking off and gives back its DOS code, so that a
// failing rewrite can close its files and remove the temporary file before the code is raised as the
// run-time error it is.
#include "core/ini.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/rtl/console.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/files.h"

std::string IniFileName = "tandrel.ini";
const char* const IniSectionNotOpen = "\xE0\xA0\xA7\xA4\xA5\xAB \xAD\xA5 \xAE\xE2\xAA\xE0\xEB\xE2";
const char* const IniBufferOverflow = "\xAF\xA5\xE0\xA5\xAF\xAE\xAB\xAD\xA5\xAD\xA8\xA5 \xA1\xE3\xE4\xA5\xE0\xA0";
const char* const IniFileTooLarge = "\xE4\xA0\xA9\xAB \xE1\xAB\xA8\xE8\xAA\xAE\xAC \xA2\xA5\xAB\xA8\xAA";

namespace {

constexpr const char* DefaultFileName = "tandrel.ini";
// A section name keeps 30 characters. The cut name is the one the load looks for, the rewrite compares
// and writes as the header: a longer name reads back what was written under it, and the file's header
// keeps the 30 characters it has always had.
constexpr size_t SectionNameWidth = 30;
constexpr size_t HeldLineWidth = 60;
constexpr size_t SectionSlots = 22;
// IniWriteString adds a line only below this count, one short of the slots.
constexpr size_t AddLineLimit = 21;
constexpr char CtrlZ = '\x1A';
constexpr uint32_t ReadChunkBytes = 4096;
// Given for a file past IniLargestFile instead of a DOS code: it ends the program with IniFileTooLarge.
constexpr int TooLarge = -1;

std::string SectionName;  // empty: no section open
// The open section's lines as they stand in the file (a line over 60 characters whole, so that it can
// be written back as it was); what reads and writes see of a line is its first 60 characters.
std::vector<std::string> SectionLines;

IniFileStepHook stepHook = nullptr;

// The configuration file, read through one line reader for loading and for the rewrite.
rtl::File configuration;
std::string readChunk;
size_t readPosition = 0;
uint32_t bytesRead = 0;           // of the configuration file since it was opened
bool configurationEnded = false;  // the data or a Ctrl-Z has ended it

rtl::TextFile temporary;  // the new file of a rewrite, until it replaces the configuration file

std::string Header(const std::string& name) { return "[" + name + "]"; }

std::string Cut(const std::string& text, size_t width) { return text.size() > width ? text.substr(0, width) : text; }

int Step(IniFileStep step, const std::function<void()>& operation) {
    if (stepHook != nullptr) stepHook(step);
    return rtl::Unchecked(operation);
}

// Closes the files left open by a failure and removes the temporary file of a rewrite. Their own
// failures go unreported: the failure that led here is the one to raise.
void CleanUp() {
    if (rtl::IsOpen(configuration)) rtl::Unchecked([] { rtl::Close(configuration); });
    rtl::DiscardReplacement(temporary);
}

// Leaves the configuration file as it was and raises the failing step's run-time error (or the
// reader's own error for a file too large).
[[noreturn]] void Abandon(int code) {
    CleanUp();
    if (code == TooLarge) IniError(IniFileTooLarge);
    rtl::RunError(code);
}

// ---- Reading lines --------------------------------------------------------------------------------

// Opens the configuration file for reading; a file larger than the reader takes is TooLarge before a
// byte of it is read.
int OpenConfiguration() {
    readChunk.clear();
    readPosition = 0;
    bytesRead = 0;
    configurationEnded = false;
    uint32_t size = 0;
    const int code = Step(IniFileStep::Open, [&] {
        rtl::Assign(configuration, IniFileName);
        rtl::Reset(configuration, 1);
        size = rtl::FileSize(configuration);
    });
    if (code != 0) return code;
    return size > IniLargestFile ? TooLarge : 0;
}

// Makes a byte wait in the chunk unless the data has ended.
int FillChunk() {
    if (readPosition < readChunk.size() || configurationEnded) return 0;
    readChunk.resize(ReadChunkBytes);
    uint32_t got = 0;
    const int code = Step(IniFileStep::Read, [&] { rtl::BlockRead(configuration, readChunk.data(), ReadChunkBytes, &got); });
    readChunk.resize(code == 0 ? got : 0);
    readPosition = 0;
    if (got == 0) configurationEnded = true;
    bytesRead += got;
    // A file that grows while it is read is cut off here as one that was too large at the open.
    if (code == 0 && bytesRead > IniLargestFile) return TooLarge;
    return code;
}

// The next byte without taking it; -1 at the end of the file (the data's end or a Ctrl-Z).
int PeekByte(int& byte) {
    byte = -1;
    if (const int code = FillChunk()) return code;
    if (configurationEnded) return 0;
    const char c = readChunk[readPosition];
    if (c == CtrlZ) {
        configurationEnded = true;
        return 0;
    }
    byte = static_cast<unsigned char>(c);
    return 0;
}

// One line of any length without its end (CR, LF or CR LF). `got` is false when the file had no
// further line.
int ReadLine(std::string& line, bool& got) {
    line.clear();
    got = false;
    for (;;) {
        int byte = -1;
        if (const int code = PeekByte(byte)) return code;
        if (byte < 0) {
            got = !line.empty();
            return 0;
        }
        ++readPosition;
        got = true;
        if (byte == '\n') return 0;
        if (byte == '\r') {
            if (const int code = PeekByte(byte)) return code;
            if (byte == '\n') ++readPosition;
            return 0;
        }
        line += static_cast<char>(byte);
    }
}

int CloseConfiguration() {
    return Step(IniFileStep::Close, [] { rtl::Close(configuration); });
}

// ---- Loading a section ----------------------------------------------------------------------------

// The missing file is made as every rewrite makes it, so that it appears whole or not at all.
int CreateEmptyConfiguration() {
    if (const int code = Step(IniFileStep::Create, [] {
            rtl::Assign(temporary, IniFileName);
            rtl::RewriteReplacing(temporary);
        })) {
        return code;
    }
    if (const int code = Step(IniFileStep::Close, [] { rtl::Close(temporary); })) return code;
    return Step(IniFileStep::Replace, [] { rtl::CommitReplacement(temporary); });
}

// Reads the section's body into the buffer. Gives the failing step's code; `overflow` tells that the
// body has more lines than the buffer has slots.
int LoadSection(const std::string& name, bool& overflow) {
    overflow = false;
    const int opened = OpenConfiguration();
    if (opened == rtl::error::FileNotFound) return CreateEmptyConfiguration();
    if (opened != 0) return opened;

    const std::string header = Header(name);
    std::string line;
    bool got = false;
    do {
        if (const int code = ReadLine(line, got)) return code;
    } while (got && line != header);

    while (got) {
        if (const int code = ReadLine(line, got)) return code;
        if (!got || (!line.empty() && line[0] == '[')) break;
        if (SectionLines.size() == SectionSlots) {
            overflow = true;
            break;
        }
        SectionLines.push_back(line);
    }
    return CloseConfiguration();
}

// ---- The section buffer ---------------------------------------------------------------------------

void RequireOpenSection() {
    if (SectionName.empty()) IniError(IniSectionNotOpen);
}

// The slot of the first line that is an entry of `key`, or the count when there is none.
size_t EntrySlot(const std::string& key) {
    const std::string prefix = key + "=";
    for (size_t slot = 0; slot < SectionLines.size(); ++slot) {
        if (Cut(SectionLines[slot], HeldLineWidth).compare(0, prefix.size(), prefix) == 0) return slot;
    }
    return SectionLines.size();
}

// Decimal digits give at most this magnitude (the negative edge), the other bases all 32 bits.
constexpr uint64_t DecimalMagnitudeLimit = 2147483648u;
constexpr uint64_t BasedMagnitudeLimit = 0xFFFFFFFFu;

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 99;
}

// Blanks and tabs, a sign, a base prefix ($ hexadecimal, % binary, & octal) and digits to the end.
bool ParseNumber(const std::string& text, int32_t& number) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    int base = 10;
    if (at < text.size()) {
        switch (text[at]) {
            case '$': base = 16; break;
            case '%': base = 2; break;
            case '&': base = 8; break;
            default: break;
        }
        if (base != 10) ++at;
    }
    if (at == text.size()) return false;
    const uint64_t limit = base == 10 ? DecimalMagnitudeLimit : BasedMagnitudeLimit;
    uint64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const int digit = DigitValue(text[at]);
        if (digit >= base) return false;
        magnitude = magnitude * base + digit;
        if (magnitude > limit) return false;
    }
    if (base == 10 && !negative && magnitude == DecimalMagnitudeLimit) return false;
    // Two's complement: all 32 bits of a based value, the sign applied modulo 2^32.
    const uint32_t bits = static_cast<uint32_t>(negative ? 0 - magnitude : magnitude);
    number = static_cast<int32_t>(bits);
    return true;
}

// ---- Writing the file back ------------------------------------------------------------------------

int WriteLine(const std::string& line) {
    return Step(IniFileStep::Write, [&] { rtl::WriteLn(temporary, line); });
}

// The empty line that ends a section is left out when the buffer is full: it would make the section
// one line longer than the reader takes, and the next start would refuse the file it rewrote.
int WriteSectionBuffer() {
    for (const std::string& line : SectionLines) {
        if (const int code = WriteLine(line)) return code;
    }
    if (!SectionLines.empty() && !SectionLines.back().empty() && SectionLines.size() < SectionSlots)
        return WriteLine("");
    return 0;
}

int CopyWithSection() {
    const std::string header = Header(SectionName);
    bool copying = true, sectionPending = true;
    std::string line;
    bool got = false;
    for (;;) {
        if (const int code = ReadLine(line, got)) return code;
        if (!got) break;
        if (!line.empty() && line[0] == '[') copying = true;
        if (copying) {
            if (const int code = WriteLine(line)) return code;
        }
        if (line == header) {
            copying = false;
            sectionPending = false;
            if (const int code = WriteSectionBuffer()) return code;
        }
    }
    if (!sectionPending) return 0;
    if (const int code = WriteLine(header)) return code;
    return WriteSectionBuffer();
}

int RewriteConfiguration() {
    if (const int code = OpenConfiguration()) return code;
    if (const int code = Step(IniFileStep::Create, [] {
            rtl::Assign(temporary, IniFileName);
            rtl::RewriteReplacing(temporary);
        })) {
        return code;
    }
    if (const int code = CopyWithSection()) return code;
    if (const int code = Step(IniFileStep::Close, [] { rtl::Close(temporary); })) return code;
    if (const int code = CloseConfiguration()) return code;
    return Step(IniFileStep::Replace, [] { rtl::CommitReplacement(temporary); });
}

}  // namespace

void IniOpenSection(const std::string& name) {
    SectionLines.clear();
    SectionName = Cut(name, SectionNameWidth);
    bool overflow = false;
    const int code = LoadSection(SectionName, overflow);
    if (code != 0) {
        SectionName.clear();
        Abandon(code);
    }
    if (overflow) {
        SectionName.clear();
        SectionLines.clear();
        IniError(IniBufferOverflow);
    }
}

bool IniReadString(const std::string& key, std::string& value) {
    RequireOpenSection();
    const size_t slot = EntrySlot(key);
    if (slot == SectionLines.size()) return true;
    value = Cut(SectionLines[slot], HeldLineWidth).substr(key.size() + 1);
    return false;
}

bool IniReadNumber(const std::string& key, int32_t& number) {
    std::string text;
    if (IniReadString(key, text)) return true;
    if (ParseNumber(text, number)) return false;
    number = 0;
    return true;
}

void IniWriteString(const std::string& key, const std::string& value) {
    RequireOpenSection();
    const std::string line = Cut(key + "=" + value, HeldLineWidth);
    const size_t slot = EntrySlot(key);
    if (slot < SectionLines.size()) {
        SectionLines[slot] = line;
        return;
    }
    if (SectionLines.size() >= AddLineLimit) IniError(IniBufferOverflow);
    SectionLines.push_back(line);
}

void IniWriteNumber(const std::string& key, int32_t number) { IniWriteString(key, std::to_string(number)); }

void IniCloseSection() {
    RequireOpenSection();
    if (const int code = RewriteConfiguration()) Abandon(code);
    SectionName.clear();
}

void IniExpandPath(std::string& path) {
    if (path.empty() || path[0] != '+') return;
    path[0] = '.';
    if (path.size() > HeldLineWidth) path.resize(HeldLineWidth);
}

void IniError(const std::string& message) {
    rtl::WriteLn("ini: " + message + ".");
    rtl::Halt(255);
}

void ResetIni() {
    CleanUp();
    SectionName.clear();
    SectionLines.clear();
    IniFileName = DefaultFileName;
    stepHook = nullptr;
    readChunk.clear();
    readPosition = 0;
    bytesRead = 0;
    configurationEnded = false;
}

void SetIniFileStepHook(IniFileStepHook hook) { stepHook = hook; }
