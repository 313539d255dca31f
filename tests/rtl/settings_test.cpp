// The host settings from the environment: accepted values, and refusals that name what is wrong.
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// SetUp and TearDown both clear this list, so that neither the caller's environment nor a value
// left by a test decides what ReadHostSettings returns. A variable that is read but not listed
// here could make the defaults test depend on the machine it runs on.
const char* const AllVariables[] = {"TANDREL_DISPLAY", "TANDREL_HEAP_MB", "TANDREL_SEED",
                                    "TANDREL_MOUSE",   "TANDREL_WINDOWS", "TANDREL_LFB",
                                    "TANDREL_SCREENSHOT", "TANDREL_SCRIPT", "TANDREL_PACE", "TANDREL_ASPECT"};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ReadHostSettings stores its result in the one object behind platform::Settings(), which
        // the whole process shares. The copy is taken before a test changes it and put back in
        // TearDown.
        saved_ = platform::Settings();
        for (const char* name : AllVariables) ::unsetenv(name);
    }
    void TearDown() override {
        // ReadWith unsets its own variable, but a test that calls setenv directly, such as
        // ARefusedValueChangesNothing, leaves its variables to be cleared here.
        for (const char* name : AllVariables) ::unsetenv(name);
        platform::Settings() = saved_;
    }

    // Reads the environment with one variable set; returns the error text ("" when accepted).
    static std::string ReadWith(const char* name, const char* value) {
        ::setenv(name, value, 1);
        std::string error;
        const bool accepted = platform::ReadHostSettings(error);
        ::unsetenv(name);
        // The return value and the error text must tell the same story: accepted goes with an
        // empty text, refused with a non-empty one. Checking it here covers each case that goes
        // through ReadWith.
        EXPECT_EQ(accepted, error.empty()) << name << "=" << value;
        return accepted ? "" : error;
    }

private:
    platform::HostSettings saved_;
};

TEST_F(SettingsTest, WithoutVariablesTheDefaultsHold) {
    // One byte is not the default, so finding 64 MiB afterwards shows that a read without
    // variables writes the defaults in rather than leaving the old value.
    platform::Settings().heapBytes = 1;
    std::string error;
    ASSERT_TRUE(platform::ReadHostSettings(error));
    const platform::HostSettings& s = platform::Settings();
    EXPECT_EQ(s.display, platform::DisplayChoice::Automatic);
    EXPECT_EQ(s.heapBytes, 64u << 20);
    EXPECT_EQ(s.randomSeed, 0u);
    // The default -1 differs from both values the variable can give, so "not set" stays distinct
    // from 0, no mouse. The pace below uses -1 in the same way, as 0 there already means no
    // pacing.
    EXPECT_EQ(s.mousePresent, -1);
    EXPECT_EQ(s.windowsVersion, 0);
    EXPECT_TRUE(s.linearFrameBuffer);
    EXPECT_EQ(s.screenshotAtExit, "");
    EXPECT_EQ(s.inputScript, "");
    EXPECT_EQ(s.paceBytesPerSecond, -1);
    EXPECT_TRUE(s.aspectCorrection);
}

TEST_F(SettingsTest, GoodValuesAreTaken) {
    using platform::Settings;
    struct Case {
        const char* name;
        const char* value;
        // Lambdas without captures convert to this plain function pointer. They look at Settings()
        // when called, which must be after ReadWith has read the case's value.
        bool (*holds)();
    };
    // The edges of the ranges are included: 2047 MiB is 2146435072 bytes and still fits 32 bits,
    // and 4294967295 is the largest 32-bit seed. A leading zero does not mean octal, so "012" is
    // 12 MiB and not 10, and the pace may be written with an exponent, "2.5e5" being 250000.
    const Case cases[] = {
        {"TANDREL_DISPLAY", "window", [] { return Settings().display == platform::DisplayChoice::Window; }},
        {"TANDREL_DISPLAY", "headless", [] { return Settings().display == platform::DisplayChoice::Headless; }},
        {"TANDREL_DISPLAY", "auto", [] { return Settings().display == platform::DisplayChoice::Automatic; }},
        {"TANDREL_HEAP_MB", "1", [] { return Settings().heapBytes == 1u << 20; }},
        {"TANDREL_HEAP_MB", "2047", [] { return Settings().heapBytes == 2047u << 20; }},
        {"TANDREL_HEAP_MB", "012", [] { return Settings().heapBytes == 12u << 20; }},
        {"TANDREL_SEED", "4294967295", [] { return Settings().randomSeed == 4294967295u; }},
        {"TANDREL_MOUSE", "0", [] { return Settings().mousePresent == 0; }},
        {"TANDREL_MOUSE", "1", [] { return Settings().mousePresent == 1; }},
        {"TANDREL_WINDOWS", "4", [] { return Settings().windowsVersion == 4; }},
        {"TANDREL_LFB", "0", [] { return !Settings().linearFrameBuffer; }},
        {"TANDREL_SCREENSHOT", "end picture.png", [] { return Settings().screenshotAtExit == "end picture.png"; }},
        {"TANDREL_SCRIPT", "keys.txt", [] { return Settings().inputScript == "keys.txt"; }},
        {"TANDREL_PACE", "2.5e5", [] { return Settings().paceBytesPerSecond == 250000; }},
        {"TANDREL_PACE", "0", [] { return Settings().paceBytesPerSecond == 0; }},
        {"TANDREL_PACE", "100000", [] { return Settings().paceBytesPerSecond == 100000; }},
        {"TANDREL_ASPECT", "0", [] { return !Settings().aspectCorrection; }},
        {"TANDREL_ASPECT", "1", [] { return Settings().aspectCorrection; }},
        {"TANDREL_HEAP_MB", "", [] { return Settings().heapBytes == 64u << 20; }},  // empty: not set
    };
    // Settings are not put back between cases. That does no harm, because each check looks only at
    // the field that belongs to its own variable.
    for (const Case& c : cases) {
        EXPECT_EQ(ReadWith(c.name, c.value), "") << c.name << "=" << c.value;
        EXPECT_TRUE(c.holds()) << c.name << "=" << c.value;
    }
}

TEST_F(SettingsTest, MalformedValuesAreRefusedWithWhatIsAccepted) {
    struct Case {
        const char* name;
        const char* value;
        const char* error;
    };
    // Several cases sit one step outside an accepted range: 2048 after 2047 MiB, and 4294967296,
    // which is 2 to the 32nd, after the largest seed. For the pace, 99999.9 must not be rounded up
    // to 100000, 1e-300 must not pass as 0, and 1e999 is beyond the range of a double. Leading
    // blanks, hexadecimal and a capital letter in "Window" are refused too.
    const Case cases[] = {
        {"TANDREL_HEAP_MB", "abc", "TANDREL_HEAP_MB: 'abc' is not a whole number of MiB (1 to 2047)"},
        {"TANDREL_HEAP_MB", "0", "TANDREL_HEAP_MB: '0' is not a whole number of MiB (1 to 2047)"},
        {"TANDREL_HEAP_MB", "2048", "TANDREL_HEAP_MB: '2048' is not a whole number of MiB (1 to 2047)"},
        {"TANDREL_HEAP_MB", "-1", "TANDREL_HEAP_MB: '-1' is not a whole number of MiB (1 to 2047)"},
        {"TANDREL_HEAP_MB", " 64", "TANDREL_HEAP_MB: ' 64' is not a whole number of MiB (1 to 2047)"},
        {"TANDREL_HEAP_MB", "99999999999999999999999",
         "TANDREL_HEAP_MB: '99999999999999999999999' is not a whole number of MiB (1 to 2047)"},
        {"TANDREL_SEED", "4294967296", "TANDREL_SEED: '4294967296' is not a whole number (0 to 4294967295)"},
        {"TANDREL_SEED", "12x", "TANDREL_SEED: '12x' is not a whole number (0 to 4294967295)"},
        {"TANDREL_DISPLAY", "Window", "TANDREL_DISPLAY: 'Window' is not a display (auto, window or headless)"},
        {"TANDREL_MOUSE", "yes", "TANDREL_MOUSE: 'yes' is not 1 (a mouse driver is installed) or 0 (none)"},
        {"TANDREL_WINDOWS", "95", "TANDREL_WINDOWS: '95' is not 0 (plain DOS), 3 or 4 (a Windows version)"},
        {"TANDREL_LFB", "2", "TANDREL_LFB: '2' is not 1 (a linear frame buffer is offered) or 0 (banked only)"},
        {"TANDREL_PACE", "-1", "TANDREL_PACE: '-1' is not a speed in bytes per second (0 for no pacing, or 100000 or more)"},
        {"TANDREL_PACE", "fast", "TANDREL_PACE: 'fast' is not a speed in bytes per second (0 for no pacing, or 100000 or more)"},
        {"TANDREL_PACE", "0x10", "TANDREL_PACE: '0x10' is not a speed in bytes per second (0 for no pacing, or 100000 or more)"},
        {"TANDREL_PACE", "99999.9", "TANDREL_PACE: '99999.9' is not a speed in bytes per second (0 for no pacing, or 100000 or more)"},
        {"TANDREL_PACE", "1e-300", "TANDREL_PACE: '1e-300' is not a speed in bytes per second (0 for no pacing, or 100000 or more)"},
        {"TANDREL_ASPECT", "4:3", "TANDREL_ASPECT: '4:3' is not 1 (the modes of the time shown at 4:3) or 0 (square pixels)"},
        {"TANDREL_PACE", "1e999", "TANDREL_PACE: '1e999' is not a speed in bytes per second (0 for no pacing, or 100000 or more)"},
    };
    // The whole text is compared, so a change of wording in ReadHostSettings has to be made here
    // as well.
    for (const Case& c : cases) EXPECT_EQ(ReadWith(c.name, c.value), c.error);
}

// The seed 99 is good by itself, but the bad heap size beside it makes the read fail as a whole,
// so the seed must stay 7. A reader that stored each value as it went could leave 99 behind.
TEST_F(SettingsTest, ARefusedValueChangesNothing) {
    platform::Settings().randomSeed = 7;
    ::setenv("TANDREL_SEED", "99", 1);
    ::setenv("TANDREL_HEAP_MB", "lots", 1);
    std::string error;
    EXPECT_FALSE(platform::ReadHostSettings(error));
    EXPECT_EQ(platform::Settings().randomSeed, 7u);
    // The test does not set the heap size itself, so this relies on the settings holding the
    // default 64 MiB when it starts.
    EXPECT_EQ(platform::Settings().heapBytes, 64u << 20);
}

}  // namespace
