// Which file chooser is used: the order KARVEL_FILE_DIALOG gives, and the fall back from a
// missing portal (no session bus) and a missing zenity to the in-window browser; the
// portal's file URIs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PortalFileChooser.h"
#include "support/FigureFiles.h"
#include "support/ScopedEnv.h"
#include "ui/FileChooser.h"

TEST(FileChooser, TheVariablePutsItsChooserFirst) {
  using K = ChooserKind;
  struct Row {
    const char* value;
    std::vector<ChooserKind> order;
  };
  // The named chooser moves to the front and the other two keep their default order: "window"
  // gives window, portal, zenity. Names are matched exactly, so "Window" counts as unknown and,
  // like "gtk" or an unset variable, gives the default order.
  const Row rows[] = {
      {nullptr, {K::kPortal, K::kZenity, K::kWindow}},
      {"portal", {K::kPortal, K::kZenity, K::kWindow}},
      {"zenity", {K::kZenity, K::kPortal, K::kWindow}},
      {"window", {K::kWindow, K::kPortal, K::kZenity}},
      {"Window", {K::kPortal, K::kZenity, K::kWindow}},
      {"gtk", {K::kPortal, K::kZenity, K::kWindow}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value ? row.value : "(unset)");
    EXPECT_EQ(FileChooser::Order(row.value), row.order);
  }
}

TEST(PortalFileChooser, NoSessionBusIsNoPortal) {
  TempFolder empty;
  // A socket path inside a fresh, empty folder, so connecting fails even on a machine with a
  // running session bus.
  const std::string missing = "unix:path=" + empty.path + "/no-bus";
  struct Row {
    const char* name;
    const char* address;
    const char* runtime;
    std::string error;
  };
  // Without an address the runtime folder matters too, so the rows try one that holds no bus and
  // none at all. The last error stops after the colon because the rest of that message isn't
  // pinned down here.
  const Row rows[] = {
      // Nothing is launched in its place.
      {"no address, no user bus", nullptr, empty.path.c_str(),
       "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)"},
      {"no address, no runtime folder", nullptr, nullptr,
       "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)"},
      {"an address with nothing there", missing.c_str(), nullptr, "no session bus: "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", row.address);
    ScopedEnv runtime("XDG_RUNTIME_DIR", row.runtime);
    std::string error;
    EXPECT_FALSE(PortalFileChooser::Available(&error));
    // Compares only as many characters as the row gives, so a row may hold the full message or
    // just its beginning.
    EXPECT_EQ(error.substr(0, row.error.size()), row.error);
    PortalFileChooser chooser;
    std::string path;
    // A failed Start must leave the chooser idle, with no half-open request for Poll to report.
    EXPECT_FALSE(chooser.Start(FileRequest(), &error));
    EXPECT_EQ(chooser.Poll(&path, &error), ChooserState::kIdle);
  }
}

TEST(FileChooser, WithoutPortalOrZenityTheWindowsBrowserOpens) {
  TempFolder empty;
  // The bus address leads nowhere and PATH holds only an empty folder, so neither the portal nor
  // zenity can be found, whatever is installed. The folder is declared before the variables that
  // point into it and so outlives them.
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + empty.path + "/no-bus").c_str());
  ScopedEnv path("PATH", empty.path.c_str());
  ScopedEnv variable("KARVEL_FILE_DIALOG", "portal");
  std::string error;
  EXPECT_FALSE(PortalFileChooser::Available(&error));
  EXPECT_NE(error.find("no session bus"), std::string::npos) << error;
  FileChooser chooser;
  FileRequest request;
  request.folder = empty.path;
  testing::internal::CaptureStderr();
  // The 7 is the caller's own tag for this request; Take hands it back with the chosen path.
  ASSERT_TRUE(chooser.Start(request, 7));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(chooser.Kind(), ChooserKind::kWindow);
  EXPECT_TRUE(chooser.browser.Showing());
  EXPECT_NE(said.find("Karvel: file chooser \"portal\" not used: no session bus"), std::string::npos) << said;
  EXPECT_NE(said.find("Karvel: file chooser \"zenity\" not used: zenity is not on PATH"), std::string::npos) << said;
  // One choice at a time.
  testing::internal::CaptureStderr();
  // The refused request must not disturb the open one: its 8 is dropped, and Take still reports 7
  // below.
  EXPECT_FALSE(chooser.Start(request, 8));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Karvel: a file chooser is open already\n");
  int purpose = 0;
  std::string chosen;
  EXPECT_FALSE(chooser.Take(&purpose, &chosen));
  // The file must exist to be opened: the browser says so and stays.
  EXPECT_FALSE(chooser.browser.Accept("/somewhere/else.xml"));
  EXPECT_TRUE(chooser.browser.Showing());
  EXPECT_FALSE(chooser.HasAnswer());
  // Written only after the browser has opened on this folder, so the file wasn't there when the
  // request started, yet its name is accepted.
  const std::string file = empty.Write("arm.xml", "x");
  EXPECT_TRUE(chooser.browser.Accept("arm.xml"));
  // HasAnswer only looks. Take collects the answer, and after it the chooser is no longer busy.
  EXPECT_TRUE(chooser.HasAnswer());
  ASSERT_TRUE(chooser.Take(&purpose, &chosen));
  EXPECT_EQ(purpose, 7);
  EXPECT_EQ(chosen, file);
  EXPECT_FALSE(chooser.Busy());
}

TEST(PortalFileChooser, FileUrisBecomePaths) {
  // Escapes are decoded byte by byte: %20 becomes a space, and %C3%A9 becomes the two bytes C3 A9,
  // one accented letter in UTF-8. A lone % at the end stays as it is. A URI with a host name or a
  // scheme other than file yields no path.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"file:///home/u/Karvel.xml", "/home/u/Karvel.xml"},
      {"file:///home/u/my%20pose.pose", "/home/u/my pose.pose"},
      {"file:///a/%C3%A9t%C3%A9.png", "/a/\xc3\xa9t\xc3\xa9.png"},
      {"file:///a/100%", "/a/100%"},
      {"file://host/a.xml", ""},
      {"https://example.org/a.xml", ""},
      {"", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.first);
    EXPECT_EQ(PortalFileChooser::PathOfUri(row.first), row.second);
  }
}
