// Layout helpers the tool panel's sections share: buttons that share a row, checkboxes that
// share one when they fit. ImGui widgets only.
#pragma once

// A button of a row: the width left in the row, shared by it and the columns - 1 buttons after it.
bool RowButton(const char* label, int columns);
// The next checkbox goes on the same row when its label fits there, else on a row of its own.
void SameLineIfFits(const char* nextLabel);
