// The interface's capture rule: what the scene sees while a field types, and what gives the
// keyboard back.
#include "platform/ImGuiCapture.h"

#include <gtest/gtest.h>

namespace {
constexpr bool kOver = true;
constexpr bool kBeside = false;
constexpr bool kNoModal = false;

// A capture whose last frame ended with a field typing.
ImGuiCapture Typing() {
  ImGuiCapture capture;
  capture.FrameEnded(true);
  return capture;
}
}  // namespace

TEST(ImGuiCapture, WhatEndsTypingAndWhatTheSceneSees) {
  struct Row {
    const char* name;
    CaptureEvent event;
    bool over;
    bool taken;
    bool stillTyping;
    bool endsEdit;  // the next frame must end the field's edit
  };
  const Row rows[] = {
      {"a letter", CaptureEvent::kKey, kBeside, true, true, false},
      {"text", CaptureEvent::kText, kBeside, true, true, false},
      {"Return or Escape", CaptureEvent::kEndKey, kBeside, true, false, false},
      {"a click in the view", CaptureEvent::kPress, kBeside, false, false, true},
      {"a click on the panel", CaptureEvent::kPress, kOver, true, true, false},
      {"a wheel notch in the view", CaptureEvent::kWheel, kBeside, false, false, true},
      {"a wheel notch on the panel", CaptureEvent::kWheel, kOver, true, true, false},
      {"a move over the view", CaptureEvent::kMotion, kBeside, false, true, false},
      {"a key going up", CaptureEvent::kKeyUp, kBeside, false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ImGuiCapture capture = Typing();
    EXPECT_TRUE(capture.Feeds(row.event, kNoModal));
    EXPECT_EQ(capture.Takes(row.event, row.over, kNoModal), row.taken);
    EXPECT_EQ(capture.Typing(), row.stillTyping);
    EXPECT_EQ(capture.TakeEndEdit(), row.endsEdit);
    EXPECT_FALSE(capture.TakeEndEdit()) << "asked once";
    // Once typing has ended, keys are the scene's, and text is not fed to the interface.
    if (!row.stillTyping) {
      EXPECT_FALSE(capture.Takes(CaptureEvent::kKey, kBeside, kNoModal));
      EXPECT_FALSE(capture.Feeds(CaptureEvent::kText, kNoModal));
    }
  }
}

TEST(ImGuiCapture, AnExpectedFieldHasTheKeysUntilItTakesThemOrNeverComes) {
  ImGuiCapture capture;
  EXPECT_FALSE(capture.Takes(CaptureEvent::kKey, kBeside, kNoModal));
  capture.ExpectTyping();
  EXPECT_TRUE(capture.Takes(CaptureEvent::kKey, kBeside, kNoModal)) << "before the field's frame";
  capture.FrameEnded(false);
  EXPECT_TRUE(capture.Typing()) << "the field may take a frame to appear";
  capture.FrameEnded(true);
  EXPECT_TRUE(capture.Typing());
  capture.FrameEnded(false);
  EXPECT_FALSE(capture.Typing()) << "the field's edit ended";

  capture.ExpectTyping();
  for (int frame = 0; frame < 3; ++frame) capture.FrameEnded(false);
  EXPECT_FALSE(capture.Typing()) << "a field that never came does not keep the keys";
}

TEST(ImGuiCapture, TheButtonsPressDecidesUntilItsRelease) {
  ImGuiCapture capture;
  // A drag begun in the view stays the scene's over the panel, and the other way round.
  EXPECT_FALSE(capture.Takes(CaptureEvent::kPress, kBeside, kNoModal, 0));
  EXPECT_FALSE(capture.Takes(CaptureEvent::kMotion, kOver, kNoModal));
  EXPECT_FALSE(capture.Takes(CaptureEvent::kPress, kOver, kNoModal, 2)) << "a second button too";
  EXPECT_FALSE(capture.Takes(CaptureEvent::kRelease, kOver, kNoModal, 2));
  EXPECT_FALSE(capture.Takes(CaptureEvent::kRelease, kOver, kNoModal, 0));
  EXPECT_TRUE(capture.Takes(CaptureEvent::kPress, kOver, kNoModal, 0));
  EXPECT_TRUE(capture.Takes(CaptureEvent::kMotion, kBeside, kNoModal));
  EXPECT_TRUE(capture.Takes(CaptureEvent::kWheel, kBeside, kNoModal));
  EXPECT_FALSE(capture.Takes(CaptureEvent::kRelease, kBeside, kNoModal, 0)) << "releases reach the scene";
  EXPECT_FALSE(capture.Takes(CaptureEvent::kMotion, kBeside, kNoModal));
  // A modal takes everything but releases.
  EXPECT_TRUE(capture.Takes(CaptureEvent::kKey, kBeside, true));
  EXPECT_TRUE(capture.Feeds(CaptureEvent::kText, true));
  EXPECT_TRUE(capture.Takes(CaptureEvent::kPress, kBeside, true, 0));
}
