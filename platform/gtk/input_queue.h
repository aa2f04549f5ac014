// The program's input, delivered as a message queue delivers it: only while
// the program waits for its next event, in the order it arrived. While the
// program is busy (a check runs inside a click, and GTK's loop turns only to
// paint each step) presses, keys and close requests wait here, to be handled
// afterwards with the controls as the program has left them. Input to a
// disabled window is dropped when its turn comes.
#pragma once

namespace platform::gtk {

// Routes every GDK event through the queue.
void StartInputQueue();

// Lets the oldest input that waited reach its window; false when none
// waits.
bool DeliverWaitingInput();

// Forgets the input still waiting.
void EndInputQueue();

// While one exists, GTK's loop runs for drawing and mapping only: input
// waits.
class InputHeld {
 public:
  InputHeld();
  ~InputHeld();
  InputHeld(const InputHeld&) = delete;
  InputHeld& operator=(const InputHeld&) = delete;
};

}  // namespace platform::gtk
