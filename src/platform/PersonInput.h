#pragma once
// When a person last acted on the program: a key, a mouse button or the wheel, anywhere in it. The
// views that draw what the program writes at a person's pace (a table or a chart that measured values
// come into) draw what follows a person's own action at once.
namespace PersonInput {

// Whether a person pressed or let go a key or a mouse button, or turned the wheel, within the last
// `ms` milliseconds. The first call starts watching; before it nothing counts.
bool Within(int ms);

}  // namespace PersonInput
