// The tour's eyes inside the program: on request, it describes every window the program
// shows (tree, texts, rectangles, focus, tabs, menus, the grid's rows) and what a person
// would find wrong in each (texts cut off, controls over one another, content past the
// view without a scroll bar), and keeps a log of the commands that reached the main
// window. The tour's driver, outside, asks by writing a file "request" into the probe's
// folder and reads the answer "reply-<n>.json".
#pragma once

#include <string>

namespace corvale::tour {

// Starts answering requests in `folder` (polled on a thread timer of the calling thread,
// which must be the program's user-interface thread).
void StartProbe(const std::string& folder);

}  // namespace corvale::tour
