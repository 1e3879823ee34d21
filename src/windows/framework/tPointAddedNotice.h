#pragma once
// The notice a window posts after it wrote its marked point into the processing table
// (WM_LAB_POINT_ADDED, wParam = the window's Tag), so that the main window can make the other windows
// of a synchronised experiment add theirs.
class tPointAddedNotice {
public:
    static void Post(int windowTag);
};
