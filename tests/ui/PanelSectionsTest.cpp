// The panel's sections start as the settings left them, else as their defaults, and tell
// whether the user changed any. A bare ImGui context: no window, no GL.
#include "ui/PanelSections.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

namespace {
class PanelSectionsFrames : public testing::Test {
 protected:
  void SetUp() override {
    previous = ImGui::GetCurrentContext();
    context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(800, 600);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  void TearDown() override {
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(previous);
  }
  // One frame of a panel window whose body is drawn by body.
  static void Frame(const std::function<void()>& body) {
    ImGui::NewFrame();
    ImGui::Begin("Tools");
    body();
    ImGui::End();
    ImGui::Render();
  }
  ImGuiContext* context = nullptr;
  ImGuiContext* previous = nullptr;
};
}  // namespace

TEST_F(PanelSectionsFrames, SectionsStartAsTheSettingsLeftThem) {
  struct Row {
    const char* label;
    bool defaultOpen;
    bool open;
  };
  // "Figure" and "Light" open by default; the settings closed "Figure" and opened "Hands".
  const Row rows[] = {
      {"Figure", true, false}, {"Hands", false, true}, {"Light", true, true}, {"Recent figures", false, false}};
  PanelSections sections;
  sections.Restore({"Hands"}, {"Figure"});
  for (int frame = 0; frame < 2; ++frame) {
    Frame([&] {
      sections.Apply();
      for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(sections.Header(row.label, row.defaultOpen), row.open);
      }
    });
  }
  EXPECT_FALSE(sections.Toggled()) << "nothing was opened or closed by the user";
  EXPECT_EQ(sections.Open(), (std::vector<std::string>{"Hands", "Light"}));
  EXPECT_EQ(sections.Closed(), (std::vector<std::string>{"Figure", "Recent figures"}));

  // The user opens "Figure" (as a click on its header does).
  Frame([&] {
    sections.Apply();
    ImGui::SetNextItemOpen(true);
    EXPECT_TRUE(sections.Header("Figure", true));
  });
  EXPECT_TRUE(sections.Toggled());
  EXPECT_EQ(sections.Closed(), (std::vector<std::string>{"Recent figures"}));
}
