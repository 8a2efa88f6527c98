// Opening the window system is the start-up step a user can get wrong: the app started over
// ssh, from a text console or with a stale DISPLAY. Qt's own answer is a page about platform
// plugins ("Reinstalling the application may fix this problem") and an abort. Between these
// two calls, around the construction of the QGuiApplication, Qt's messages are held back; if
// the window system cannot be opened, `program` says so in one plain line on stderr and the
// process exits with status 1. Once the application object stands, the held messages go out
// as they would have.
#pragma once

void startOpeningDisplay(const char* program);
void displayOpened();
