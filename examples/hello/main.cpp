// A first program on Tandrel: a circle and a greeting in the virtual screen; the Shift keys scroll
// the view, Escape ends the program.
#include "framework/framework.h"
#include "core/keyboard.h"
#include "platform/graph/graph.h"
#include "platform/rtl/exit.h"
#include "services/poll.h"
#include "statuspanel/keystate.h"
#include "vscreen/view.h"

int main(int argc, char** argv) {
    StartFramework(argc, argv);  // configuration, graphics, virtual screen, font, mouse, status panel
    graph::SetColor(255);
    graph::Circle(320, 240, 100);
    graph::OutTextXY(270, 236, "Hello, Tandrel");
    do {
        if (KeyHeld(0)) ScrollRight(4);  // right Shift
        if (KeyHeld(9)) ScrollLeft(4);   // left Shift
        PollHook();                      // presents the view, reads the keyboard, mouse and panel
    } while ((LastKey & 0xFF) != 27);
    rtl::Halt(0);                        // the exit report goes to tandrel.log
}
