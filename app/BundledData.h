// The data that comes with the program (the mannequin in each body type, its poses and hand
// presets): installed as <prefix>/share/karvel beside <prefix>/bin/karvel, or, for a program
// run from its build folder, the source tree's assets folder.
#pragma once

#include <string>

// The bundled data folder: <executable folder>/../share/karvel when it holds the mannequin,
// else the source tree's assets folder when it does; empty when neither does.
std::string BundledDataFolder();
// Which of the candidates holds the mannequin, in order; exposed for tests.
std::string BundledDataFolderAmong(const std::string& executableFolder,
                                   const std::string& sourceAssets);
// The bundled mannequin's figure file; empty when there is no bundled data.
std::string BundledMannequinPath();
// The figure a run opens when the command line names none: "Karvel.xml" in the working
// directory when there is one, else the bundled mannequin (else "Karvel.xml", whose absence
// the loader reports).
std::string DefaultFigurePath();
