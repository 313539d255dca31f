// The configuration and the core's start-up. See startup.h.
#include "core/startup.h"

#include <limits>

#include "core/exit.h"
#include "core/ini.h"
#include "core/keyboard.h"
#include "core/log.h"
#include "platform/graph/graph.h"
#include "platform/rtl/args.h"
#include "vscreen/driver.h"
#include "vscreen/view.h"

namespace defaults {
// The variables below and ResetCoreState both take their values from here, so a changed default
// reaches the start-up and the tests alike.
constexpr uint8_t OutWaitState = 40;
constexpr const char* FontName = DefaultFontName;
constexpr const char* GrPath = "";
constexpr int16_t GrDriverFPC = graph::D8bit;
constexpr int16_t GrModeFPC = graph::m640x480;
constexpr int16_t VirtualMaxX = 2000;
constexpr int16_t VirtualMaxY = 2000;
}  // namespace defaults

uint8_t OutWaitState = defaults::OutWaitState;
std::string FontName = defaults::FontName;
std::string GrPath = defaults::GrPath;
int16_t GrDriverFPC = defaults::GrDriverFPC;
int16_t GrModeFPC = defaults::GrModeFPC;
int16_t VirtualMaxX = defaults::VirtualMaxX;
int16_t VirtualMaxY = defaults::VirtualMaxY;

bool UnderWindows = false;
int16_t InfoPanelY = 0;
int16_t InfoPanelX = 0;

namespace {

constexpr size_t PathSettingWidth = 60;

// A configured number within [low, high] replaces the setting; anything else leaves the default (a
// value cut to the setting's width would be a different setting from the one the user wrote).
template <typename Setting>
void ReadNumberSetting(const char* key, Setting& setting) {
    int32_t number = 0;
    // True means failure here: a missing key or a value that is no number leaves the setting
    // alone.
    if (IniReadNumber(key, number)) return;
    // The check comes before the cast: OutWaitState = 300 does not fit uint8_t, so the default 40
    // stays instead of becoming 44.
    if (number < std::numeric_limits<Setting>::min() || number > std::numeric_limits<Setting>::max()) return;
    setting = static_cast<Setting>(number);
}

void ReadPathSetting(const char* key, std::string& setting) {
    // The result can be ignored because a missing key leaves the default in place, which then goes
    // through the same cut and expansion as a configured path.
    IniReadString(key, setting);
    if (setting.size() > PathSettingWidth) setting.resize(PathSettingWidth);
    IniExpandPath(setting);
}

std::string Decimal(int value) { return std::to_string(value); }

void StartGraph() {
    int16_t driver = GrDriverFPC, mode = GrModeFPC;  // InitGraph may change them; the settings stay
    graph::InitGraph(driver, mode, GrPath);
    const int16_t result = graph::GraphResult();
    if (result != graph::grOk) {
        // The message begins with neither ":" nor ".", so a failed start is fatal and CoreStartup
        // does not go on to draw.
        AddLog("Tandrel: InitGraph: Graphics error: " + graph::GraphErrorMsg(result) + ".");
    }
}

void DrawInformationPanel(const std::string& programPath) {
    // This comes first because DrawScreenFrame and SetupPalette both place their drawing by
    // InfoPanelY. On a surface 480 lines high it is 479 - 40 = 439.
    InfoPanelY = static_cast<int16_t>(graph::GetMaxY() - 40);
    // The first free column lies just right of the palette strip. With 256 colours the ramp moves
    // x from 100 to 163 and five bars of 10 end at 213, before 224; with 16 colours they end at
    // 161, before 176.
    InfoPanelX = graph::GetMaxColor() == 255 ? 224 : 176;
    const uint8_t white = static_cast<uint8_t>(graph::GetMaxColor() - 5);
    DrawScreenFrame(white);
    graph::OutTextXY(10, InfoPanelY, Decimal(graph::GetMaxX() + 1) + " x " + Decimal(graph::GetMaxY() + 1));
    graph::OutTextXY(10, static_cast<int16_t>(InfoPanelY + 15), Decimal(graph::GetMaxColor() + 1) + " colors");
    graph::OutTextXY(10, static_cast<int16_t>(InfoPanelY + 30), programPath);
    // The path starts at column 10, so 20 leaves a gap of 10 after it: a path 300 pixels wide
    // moves the divider to column 320.
    const int pathEnd = graph::TextWidth(programPath) + 20;
    if (InfoPanelX < pathEnd) InfoPanelX = static_cast<int16_t>(pathEnd);
    graph::Line(InfoPanelX, InfoPanelY, InfoPanelX, static_cast<int16_t>(graph::GetMaxY() - 5));
    SetupPalette();
}

}  // namespace

void ResetCoreState() {
    OutWaitState = defaults::OutWaitState;
    FontName = defaults::FontName;
    GrPath = defaults::GrPath;
    GrDriverFPC = defaults::GrDriverFPC;
    GrModeFPC = defaults::GrModeFPC;
    VirtualMaxX = defaults::VirtualMaxX;
    VirtualMaxY = defaults::VirtualMaxY;
    UnderWindows = false;
    InfoPanelY = 0;
    InfoPanelX = 0;
    ScreenMaxX = ScreenMaxY = 0;
    ViewX = ViewY = 0;
    LastKey = 0;
}

void ReadConfiguration() {
    // The name must be set before the section is opened, and the settings read before it is
    // closed, since the reads work on the open section's buffer.
    IniFileName = ConfigurationFileName;
    IniOpenSection(ConfigurationSection);
    ReadNumberSetting("OutWaitState", OutWaitState);
    ReadPathSetting("FontName", FontName);
    ReadPathSetting("GrPath", GrPath);
    ReadNumberSetting("GrDriverFPC", GrDriverFPC);
    ReadNumberSetting("GrModeFPC", GrModeFPC);
    ReadNumberSetting("VirtualMaxX", VirtualMaxX);
    ReadNumberSetting("VirtualMaxY", VirtualMaxY);
    IniCloseSection();
}

void CoreStartup() {
    // The exit procedure goes in first, so that it is already installed if StartGraph ends the
    // program.
    InstallFrameworkExit();
    UnderWindows = DetectWindows();
    StartGraph();
    // The display's size is taken before the virtual screen is installed; the panel is placed
    // afterwards, at the bottom of the surface then in use.
    ScreenMaxX = graph::GetMaxX();
    ScreenMaxY = graph::GetMaxY();
    // Refused in a mode without 256 colours: everything is then drawn on the display itself.
    InstallVirtualScreen(VirtualMaxX, VirtualMaxY, 1, false);
    graph::ClearDevice();
    const std::string programPath = rtl::ParamStr(0);
    DrawInformationPanel(programPath);
    // The leading ":" makes AddLog return; without it the first of these lines would close
    // graphics and end the program.
    AddLog(": Tandrel: Program file " + programPath);
    AddLog(": Tandrel: Initial in protect mode.");
    AddLog(": Tandrel: Compiled by " + CompilerName() + ".");
}

// Clang defines __GNUC__ as well, so it has to be tested first or it would be reported as GNU C++.
std::string CompilerName() {
#if defined(__clang__)
    const std::string version = __clang_version__;  // "16.0.6 " or "16.0.6 (vendor ...)"
    // Only the text before the first blank is kept, "16.0.6" from "16.0.6 "; with no blank, find
    // returns npos and substr keeps the whole string.
    return "Clang " + version.substr(0, version.find(' '));
#elif defined(__GNUC__)
    return "GNU C++ " __VERSION__;
#else
    return "an unknown C++ compiler";
#endif
}
