#pragma once
// The size of the screen a window would open on.

// The desktop's size in pixels; false when no display exists (the caller
// then keeps its fixed size).
bool queryDisplaySize(int* width, int* height);
