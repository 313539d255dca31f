// The mouse module.
#pragma once

// The module's start-up: resets the driver, draws the first cursor, joins the poll chain.
void MouseStartup();
