// A message to a window that is gone is no fault. SDL wakes its wait for
// events by a message to the window, sent on a second X connection of its
// own; when the window is put away just then (its close button pressed),
// a busy X server may take the message after the window's end, and the
// error comes back when SDL closes that connection. Xlib's default answer
// is to print it and end the process with status 1, after a close that
// went well.
#pragma once

// From now on an error of XSendEvent for a window that does not exist
// (BadWindow) is let pass; every other error goes on to the handler that
// was in place (Xlib's, which prints it and ends the process). Called
// before SDL's video starts, so that it is the handler SDL puts back when
// it closes its connections. Once a process; false where libX11 cannot be
// loaded.
bool PassMessagesToWindowsGone();
