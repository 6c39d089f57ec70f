// Layout helpers the tool panel's sections share: section headers that remember whether they
// were open, buttons that share a row, checkboxes that share one when they fit. ImGui widgets
// only.
#pragma once

class PanelSections;

// A section's header; true when the section is open. Its state is kept in the sections the
// panel set for its frame (none set: ImGui's own, defaultOpen at first).
bool SectionHeader(const char* label, bool defaultOpen);
// The sections that SectionHeader keeps while the panel draws; null after it.
void SetPanelSections(PanelSections* sections);

// A button of a row: the width left in the row, shared by it and the columns - 1 buttons after it.
bool RowButton(const char* label, int columns);
// The next checkbox goes on the same row when its label fits there, else on a row of its own.
void SameLineIfFits(const char* nextLabel);
// The same for a button.
void SameLineIfButtonFits(const char* nextLabel);
