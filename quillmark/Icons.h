#pragma once
// The pictures of the window's own drawing.

#include <QIcon>

// The exit button's 16 x 16 door, with a greyed form for the disabled state.
QIcon DoorIcon();
