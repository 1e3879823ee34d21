#pragma once
// Room for captions that a window's own sizes would cut: a title beside the buttons a window manager
// puts on the title bar, and the entries of a list as wide as their texts.
class QListWidget;
class QWidget;

// What a window manager's title bar takes beside the title: the window's icon and its three buttons.
constexpr int kTitleBarExtras = 100;

// Widens the window (a fixed width stays fixed) until its title shows whole in the application's font
// beside the title bar's icon and buttons.
void KeepTitleWhole(QWidget* window);

// Makes the list at least as wide as its widest entry with a vertical scroll bar beside it.
void KeepEntriesWhole(QListWidget* list);
