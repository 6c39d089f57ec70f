// The line on standard output that names the selection after the user chose it, in the view
// or in the tool panel's tree: scripts read it.
#pragma once

class Branch;

// Prints `selection: "NAME"` for a node (its first part), `selection: none` for null.
void PrintSelectionLine(Branch* selected);
