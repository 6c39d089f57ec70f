// Where the user's own data goes: the user's data folder, whether a figure is one of the
// bundled figures (the bundled folder is app/BundledData's), and the user's own poses of one.
#pragma once

#include <string>

// The user's data folder for Karvel: "$XDG_DATA_HOME/karvel" when that is an absolute path,
// else "$HOME/.local/share/karvel"; empty when neither is set. Not made here.
std::string UserDataFolder();

// Whether the figure file at figurePath lies inside bundledFolder (both resolved, so links
// and ".." do not matter); false when either is empty or cannot be resolved.
bool IsBundledFigure(const std::string& figurePath, const std::string& bundledFolder);

// Where the user's own poses of a bundled figure go: the library folder's place below the
// bundled folder, under "<user data>/poses" (assets/mannequin/Karvel.poses gives
// "<user data>/poses/mannequin/Karvel.poses"); empty when there is no user data folder or the
// library does not lie below bundledFolder.
std::string OwnPosesFolder(const std::string& libraryFolder, const std::string& bundledFolder,
                           const std::string& userFolder);
