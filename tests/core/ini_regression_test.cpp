// Cases the INI fuzz target found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ini.h"
#include "platform/rtl/exit.h"
#include "support/framework_test.h"

namespace {

using IniRegression = test::FrameworkTest;

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A full section (22 lines, the last not empty) once got the closing empty line on its rewrite: 23
// lines, which the next start refused with "buffer overflow" and exit code 255.
TEST_F(IniRegression, AFullSectionIsRewrittenSoThatItStillLoads) {
    for (const bool sectionFollows : {false, true}) {
        std::vector<std::string> body;
        for (int i = 0; i < 22; ++i) {
            const std::string number = std::to_string(i);
            body.push_back(std::string("K").append(number).append("=").append(number));
        }
        std::vector<std::string> file = {"[TandInfo]"};
        file.insert(file.end(), body.begin(), body.end());
        if (sectionFollows) file.insert(file.end(), {"[Next]", "x=y"});
        WriteFile("tandrel.ini", Lines(file));

        for (int start = 0; start < 2; ++start) {
            ResetIni();
            rtl::ResetExit();
            const test::ProgramEnd end = Run([] {
                IniOpenSection("TandInfo");
                IniWriteString("K21", "21");
                IniCloseSection();
            });
            EXPECT_FALSE(end.ended) << "start " << start << ": " << Console();
            EXPECT_EQ(ReadFile("tandrel.ini"), Lines(file)) << "start " << start;
        }
    }
}

}  // namespace
