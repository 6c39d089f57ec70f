// The mannequin's body types: the same nodes, parts and key points as the adult, each node's
// shapes stretched along its bone and across it about its own pivot, the pivots carried by
// their parents' stretch so every joint stays where its parent's shapes put it.
#pragma once

#include <string>
#include <vector>

struct Mannequin;

// In the order of BodyTypeNames.
enum class BodyType { kAdult, kFemale, kMale, kChild, kHeroic };

// Every type, the adult first; "adult", "female", "male", "child", "heroic".
const std::vector<BodyType>& AllBodyTypes();
const char* BodyTypeName(BodyType type);

// The figure and OBJ file names of a type: "Karvel.xml" and "mannequin.obj" for the adult,
// "Karvel-female.xml" and "mannequin-female.obj" and so on for the others.
std::string BodyTypeFigureFile(BodyType type);
std::string BodyTypeObjFile(BodyType type);

// Stretches the adult built in the OBJ frame (y up, facing +z, the left side toward +x) into
// type, its soles kept on the adult's floor level. Nothing changes for the adult.
void ApplyBodyType(Mannequin& mannequin, BodyType type);
