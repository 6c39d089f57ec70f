// Figures that are body types of one another: the same nodes under other proportions, in one
// folder as "NAME.xml" (the adult) and "NAME-TYPE.xml" for the other types, so that a pose
// made on one applies to the others.
#pragma once

#include <string>
#include <vector>

// "adult", "female", "male", "child", "heroic", in the order the panel offers them.
const std::vector<std::string>& BodyTypeNames();

// stem + ending for the adult, stem + "-" + type + ending for the others: ("Karvel", "female",
// ".xml") gives "Karvel-female.xml".
std::string BodyTypeFileName(const std::string& stem, const std::string& type, const std::string& ending);

struct BodyTypeFigure {
  std::string type;
  std::string path;
};

// The body types present beside the figure file at figurePath, in BodyTypeNames order, when
// that file is one of them and at least one other is there; otherwise none.
std::vector<BodyTypeFigure> BodyTypeFiguresBeside(const std::string& figurePath);
// The type of the figure file at figurePath among those, or empty.
std::string BodyTypeOf(const std::string& figurePath);
