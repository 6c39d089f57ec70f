# The end-to-end table: each row runs the real karvel with --yes under its own Xvfb
# (1280x1024, so the client area is 1024x768) and checks what that run left.
#
# karvel_e2e_row(NAME [FIGURE F] [OPTIONS O...] [RECORDING R] [REFERENCE P] [THRESHOLD T]
#                [OUTPUT PATTERN...] [POSE P] [FAILS])
#   FIGURE     figure file, relative to the source folder; the bundled mannequin when not
#              given ("-": none given, so the default "Karvel.xml" of the row's empty work
#              folder, which does not exist)
#   OPTIONS    more options for karvel
#   RECORDING  input recording in tests/e2e/recordings/, given to --play; NAME.rec when not
#              given ("-": live input)
#   REFERENCE  image in tests/e2e/reference/ that the last frame must match; NAME.png when
#              not given ("-": no image)
#   THRESHOLD  largest fraction of differing pixels (see the scale below); 0.0001 when not
#              given
#   OUTPUT     patterns (grep -E) that some line of standard output must match; one starting
#              with "!" must match no line, one starting with "stderr:" is matched against
#              standard error instead
#   POSE       the pose printed at exit against the figure's rest pose: "same", or
#              "changed:NODE,NODE" (those nodes move, all others stay; nodes are named by their
#              first part); not checked when not given
#   FAILS      the row is expected to fail in one of its checks (to show that a check can
#              fail); a run that crashes, hangs or ends with another status still fails such
#              a row
# Every row also requires exit status 0 within 120 s.
#
# Image comparison: a pixel differs when its largest channel difference exceeds 16 of 255
# (room for edge pixels shaded a few steps apart by another llvmpipe); the row fails when the
# fraction of differing pixels of the 1024x768 picture (786,432 pixels) exceeds THRESHOLD.
# For scale, measured against the start-up picture:
#   0.0001  79 pixels: a few stray edge pixels; a forearm's red selection outline is 0.00046
#   0.001   786 pixels: about the help header's three lines (hiding them: 0.0020), the field
#           of view changed by 2 degrees (0.0016), a forearm dragged elsewhere (0.0025)
#   0.01    7,864 pixels: help page 3's text (0.0066), a lighter shadow grey (0.010), help
#           page 2's text (0.018)
#   0.05    39,322 pixels: the shadow turned with the light (0.022), the view orbited, panned
#           or zoomed (0.036 to 0.044)
# A row's threshold stays well below the difference the row is about.
# On a mismatch the row's folder in the build tree (tests/e2e-out/NAME) keeps actual.png and
# diff.png (differing pixels red over the faded reference).
#
# Reference images: regenerate them all with
#   scripts/update_e2e_references.sh [BUILD_FOLDER]
# then look at every changed picture before committing it.
# Rows run with the options in KARVEL_E2E_PIPELINE (set below around blocks of rows) before
# their own.
function(karvel_e2e_row name)
  cmake_parse_arguments(ROW "FAILS" "FIGURE;RECORDING;REFERENCE;THRESHOLD;POSE" "OPTIONS;OUTPUT"
                        ${ARGN})
  if(ROW_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "karvel_e2e_row(${name}): unknown arguments ${ROW_UNPARSED_ARGUMENTS}")
  endif()
  set(figure assets/mannequin/Karvel.xml)
  set(recording ${name}.rec)
  set(reference ${name}.png)
  set(threshold 0.0001)
  set(pose -)
  foreach(field IN ITEMS figure recording reference threshold pose)
    string(TOUPPER ${field} keyword)
    if(DEFINED ROW_${keyword})
      set(${field} ${ROW_${keyword}})
    endif()
  endforeach()
  if(reference STREQUAL "-")
    set(threshold -)
  endif()
  # row.sh takes the options as one word, split at spaces.
  set(options ${KARVEL_E2E_PIPELINE} ${ROW_OPTIONS})
  list(JOIN options " " options)
  if(options STREQUAL "")
    set(options -)
  endif()
  set(patterns ${ROW_OUTPUT})
  add_test(NAME e2e.${name}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/lib/with_xvfb.sh bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/lib/row.sh
            ${name} ${figure} ${options} ${recording} ${reference} ${threshold} ${pose}
            ${patterns})
  if(ROW_FAILS)
    # It must fail in a check (image, pose, output), not by crashing or hanging.
    set_tests_properties(e2e.${name} PROPERTIES PASS_REGULAR_EXPRESSION "FAIL: \\(check\\)")
  endif()
  set_tests_properties(e2e.${name} PROPERTIES
    LABELS e2e TIMEOUT 300 RESOURCE_LOCK xvfb
    ENVIRONMENT "KARVEL_BINARY=$<TARGET_FILE:karvel>;KARVEL_IMAGE_COMPARE=$<TARGET_FILE:image_compare>;KARVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR};KARVEL_WORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/e2e-out/${name}")
endfunction()

set(F tests/e2e/figures)
# The nodes of a hand's fingers by first part ("middle_1_ball_l,..."), for the pose checks:
# what turns the arm moves them too.
function(karvel_finger_nodes side out)
  set(nodes)
  foreach(finger middle index ring pinky thumb)
    foreach(segment 1 2 3)
      list(APPEND nodes ${finger}_${segment}_ball_${side})
    endforeach()
  endforeach()
  list(JOIN nodes "," nodes)
  set(${out} ${nodes} PARENT_SCOPE)
endfunction()
karvel_finger_nodes(l FINGERS_L)
karvel_finger_nodes(r FINGERS_R)
set(ARM changed:elbow_ball_l,wrist_ball_l,${FINGERS_L})  # the left forearm and the hand below it
set(CLEAN "!^Error")
# Each recording's first comment says what it does; the comment above a row says what is
# checked.
#
# The rows up to the shader block draw with the three fixed-function passes, so that their
# pictures are those of that path (the fallback where a driver has no GLSL).
set(KARVEL_E2E_PIPELINE --fixed-pipeline)
# The default picture: outlines, the shadow on the floor, help page 1.
karvel_e2e_row(start_up OUTPUT "^Setup hierarchy...$" ${CLEAN} POSE same)
# A click on the left forearm: red outline, its hand highlighted in cyan.
karvel_e2e_row(click_selects OUTPUT ${CLEAN} POSE same)
# A second click at the same spot selects the next part under the mouse: the hand.
karvel_e2e_row(click_cycles OUTPUT ${CLEAN} POSE same)
# A click on the background after selecting: the start-up picture again.
karvel_e2e_row(click_background_clears REFERENCE start_up.png OUTPUT ${CLEAN} POSE same)
# --frames ends a replay early: after 5 of the 10 steps the forearm is still selected.
karvel_e2e_row(frames_cut_replay OPTIONS --frames 5 RECORDING click_background_clears.rec
  REFERENCE click_selects.png OUTPUT ${CLEAN} POSE same)
# A left drag on the selected forearm moves its end: only the forearm and its hand move.
karvel_e2e_row(drag_moves_end OUTPUT ${CLEAN} POSE ${ARM})
# A CTRL+left drag twists the forearm about its axis. The turned forearm looks almost the
# same (41 pixels from a plain selection): the pose is the check.
karvel_e2e_row(ctrl_drag_twists OUTPUT ${CLEAN} POSE ${ARM})
# F2, then a drag into the chest: each step is cut short until free, so the forearm comes to
# rest where its thumb meets the thigh; the first fully refused step prints its collision
# line, the release the count; the header says collisions are on.
karvel_e2e_row(collision_refused
  OUTPUT "^collisione del \"thumb_2_l\" con il \"thigh_l\"$" "^collision: 2 drag steps refused$"
  POSE ${ARM})
# The same drag without F2 goes through.
karvel_e2e_row(collision_off_drag OUTPUT "!^collisione" POSE ${ARM})
# F1 once, twice, twice with CTRL held, four times: pages 2 and 3, the CTRL actions of page
# 3, then no help at all; each page's text on its translucent card.
karvel_e2e_row(help_page_2 THRESHOLD 0.001 POSE same)
karvel_e2e_row(help_page_3 THRESHOLD 0.001 POSE same)
karvel_e2e_row(help_page_3_ctrl THRESHOLD 0.0005 POSE same)
karvel_e2e_row(help_hidden THRESHOLD 0.0005 POSE same)
# F1 three times: page 4, the posing tool's own keys in the same style.
karvel_e2e_row(help_page_4 THRESHOLD 0.0005 POSE same)
# The camera: middle drag orbits, CTRL+middle pans, the wheel zooms, CTRL+wheel changes the
# field of view (the header line shows 40.0 deg); the pose stays.
karvel_e2e_row(orbit THRESHOLD 0.005 POSE same)
karvel_e2e_row(pan THRESHOLD 0.005 POSE same)
karvel_e2e_row(zoom THRESHOLD 0.005 POSE same)
karvel_e2e_row(field_of_view THRESHOLD 0.0005 POSE same)
# The light: a right drag turns it (the shadow moves), CTRL+right drag changes the grey.
karvel_e2e_row(light_turn THRESHOLD 0.005 POSE same)
karvel_e2e_row(shadow_grey THRESHOLD 0.005 POSE same)
# A press in the same step as a move: orbit, pan and the light take their reference at the
# press, so each gives the picture of the same drag begun where the pointer already was.
karvel_e2e_row(orbit_press_after_move REFERENCE orbit.png POSE same)
karvel_e2e_row(pan_press_after_move REFERENCE pan.png POSE same)
karvel_e2e_row(light_press_after_move REFERENCE light_turn.png POSE same)
# Bad input: exit 0, the error lines on standard output, an empty or partial figure drawn.
karvel_e2e_row(missing_figure FIGURE ${F}/missing.xml RECORDING start_up.rec THRESHOLD 0.001
  OUTPUT "^Error: can't open \".*missing.xml\"!$" "^pose empty figure$")
karvel_e2e_row(malformed_figure FIGURE ${F}/malformed.xml RECORDING start_up.rec
  REFERENCE missing_figure.png THRESHOLD 0.001
  OUTPUT "^Error at line 8:mismatched tag$" "^pose empty figure$")
karvel_e2e_row(unknown_mesh_names FIGURE ${F}/unknown_names.xml RECORDING start_up.rec
  THRESHOLD 0.001 POSE same
  OUTPUT "^Error at line 13: groupmember \"shoulder_ball_left\" has no mesh, dropped!$"
         "^Error at line 25: groupmember \"shinbone_r\" has no mesh, dropped!$"
         "stderr:^ERROR: model \"shinbone_r\" not found!$"
         "^pose knee_ball_r ")
# The posing tool. CTRL+Z after the drag: the rest pose with the forearm still selected.
karvel_e2e_row(undo_after_drag REFERENCE click_selects.png OUTPUT ${CLEAN} POSE same)
# CTRL+Z, then CTRL+Y: the dragged pose and picture again.
karvel_e2e_row(redo_after_undo REFERENCE drag_moves_end.png OUTPUT ${CLEAN} POSE ${ARM})
# R resets the selected forearm; SHIFT+R with nothing selected the whole figure.
karvel_e2e_row(reset_after_drag REFERENCE click_selects.png OUTPUT ${CLEAN} POSE same)
karvel_e2e_row(reset_all REFERENCE start_up.png OUTPUT ${CLEAN} POSE same)
# M after the drag: the right forearm (and its hand) take the mirrored turn.
karvel_e2e_row(mirror_forearm OUTPUT ${CLEAN}
  POSE changed:elbow_ball_l,wrist_ball_l,${FINGERS_L},elbow_ball_r,wrist_ball_r,${FINGERS_R})
# O shows the left forearm's rotation rings; a drag along the outer ring turns it about the
# view direction: the forearm and its hand move, the rings stay drawn, the lit one yellow.
karvel_e2e_row(ring_drag OUTPUT "^rotation rings: the part's axes$" ${CLEAN} POSE ${ARM})
# Three presses of Right, then three CTRL+Z: each press was one undo step (the rest pose, the
# plain selection's picture with J's line in the status line); with one CTRL+Z fewer the pose
# is not the rest pose.
karvel_e2e_row(arrow_key_undo OUTPUT ${CLEAN} POSE same)
karvel_e2e_row(arrow_key_undo_short REFERENCE - POSE same FAILS)
# X, then Down twice on the left forearm: the right forearm takes the mirrored turn.
karvel_e2e_row(symmetry_nudge REFERENCE - OUTPUT "^IK off  limits off  pins 0  symmetry on$" ${CLEAN}
  POSE changed:elbow_ball_l,wrist_ball_l,${FINGERS_L},elbow_ball_r,wrist_ball_r,${FINGERS_R})
# The view keys: 3 and 7 look from the right and from above; 1 after an orbit is the first
# view again (1 stands on the +x axis, the first view 0.05 degree beside it: 0.00015 of the
# pixels differ); 5 switches to the orthographic view, in which a click still selects the
# forearm under the mouse.
karvel_e2e_row(view_right POSE same)
# The top view's reference was drawn while the outlines, picked for the camera, also went into
# the light's map: their one-pixel rim around the floor shadow (0.00035) is gone.
karvel_e2e_row(view_top THRESHOLD 0.0005 POSE same)
# The floor grid's thin lines show the two cameras' last-bit differences (0.18 % of pixels).
karvel_e2e_row(view_front REFERENCE start_up.png THRESHOLD 0.0025 POSE same)
karvel_e2e_row(orthographic POSE same)
# The right forearm selected, then seen from the figure's left (3): it is behind the left
# forearm, and its outline shows through, thin and red (without it 0.00037 of the pixels differ).
karvel_e2e_row(hidden_selection THRESHOLD 0.00005 OUTPUT "^selection: \"elbow_ball_r\"$" POSE same)
# F frames the figure again after a pan and a zoom: the start-up picture. The zoom stops
# short of the target: after 1,000 notches in, 60 out show the whole figure, and F (or Home)
# gives the start-up picture again.
karvel_e2e_row(frame_after_pan_zoom REFERENCE start_up.png POSE same)
karvel_e2e_row(zoom_bounds THRESHOLD 0.001 POSE same)
karvel_e2e_row(zoom_bounds_frame REFERENCE start_up.png POSE same)
# With no part under the mouse, a click a few pixels off a fingertip picks it.
karvel_e2e_row(click_near_finger REFERENCE - OUTPUT "^selection: \"middle_3_ball_l\"$" ${CLEAN}
               POSE same)
# F with the left hand selected: the hand and its fingers fill most of the picture.
karvel_e2e_row(frame_hand OUTPUT "^selection: \"wrist_ball_l\"$" ${CLEAN} POSE same)
# Home with an 85 mm and an 18 mm lens: the whole figure fills the picture's height as with
# the start-up lens (about two thirds), neither cut off nor small.
karvel_e2e_row(frame_lens_85 POSE same)
karvel_e2e_row(frame_lens_18 POSE same)
# IK on, the left hand dragged: only the shoulder, the elbow and the wrist move (in world
# space the hand's pivot and orientation change as its parents turn); the replay gives the
# same printed pose every time.
karvel_e2e_row(ik_drag_hand OUTPUT "^IK on  limits on  pins 0$" ${CLEAN}
  POSE changed:shoulder_ball_l,elbow_ball_l,wrist_ball_l,${FINGERS_L})
# Both feet pinned, IK on, the pelvis dragged down: the figure sinks, the knees bend forward
# (their pivots 2.8 in front of the hips) and the ankles' pivots stay on their pins (the
# rest pose's 0 +-1 0.95; the printed pose is in world space, where every node above the
# pelvis moves with it).
# (0.95 within float noise either way: 0.9499... or 0.9500...)
set(PINNED "( [^ ]+){12} (0|-?[0-9.]+e-0[5-9]) -?1 0\\.(9499|9500)[0-9]* 1$")
karvel_e2e_row(pins_hold_pelvis_down
  OUTPUT "^pinned \"ankle_ball_r\"$" "^pinned \"ankle_ball_l\"$" "^IK on  limits on  pins 2$"
         "^pose ankle_ball_l${PINNED}" "^pose ankle_ball_r${PINNED}"
         "^pose knee_ball_l( [^ ]+){12} 2\\.[0-9]+ " "^pose knee_ball_r( [^ ]+){12} 2\\.[0-9]+ "
         ${CLEAN})
# Tab opens the tool panel: the tree shows the part a click selected, the status line names it.
karvel_e2e_row(panel_open OUTPUT ${CLEAN} POSE same)
# A click and a drag on the panel over a part select and move nothing; without the panel the
# same input moves the forearm (the row that must fail).
karvel_e2e_row(panel_over_part OUTPUT ${CLEAN} POSE same)
karvel_e2e_row(panel_closed_over_part REFERENCE - POSE same FAILS)
# The panel's export button writes the pose export and names its folder; the pose is untouched.
karvel_e2e_row(panel_exports_pose REFERENCE - POSE same
               OUTPUT "^pose exported to \"\\./Karvel-[0-9]{8}-[0-9]{6}(-[0-9]+)?\"$")
# A click on a recent figure over a pose changed since it was loaded asks first (the question
# over the scene, the figure not opened again); its Cancel keeps the pose, its Discard opens
# the figure again at rest (file_browser_opens_figure below opens one at rest, unasked).
set(ASKED "^the pose is not saved: asking before \"Karvel\\.xml\" opens$")
karvel_e2e_row(unsaved_pose_asks OUTPUT ${ASKED} ${CLEAN} POSE ${ARM})
karvel_e2e_row(unsaved_pose_cancel REFERENCE -
               OUTPUT ${ASKED} "^the pose is kept; \"Karvel\\.xml\" not opened$" ${CLEAN} POSE ${ARM})
karvel_e2e_row(unsaved_pose_discard REFERENCE - OUTPUT ${ASKED} "!the pose is kept" ${CLEAN} POSE same)
# CTRL+O and the in-window file chooser (the e2e runs choose it): a figure picked in its list
# opens.
karvel_e2e_row(file_browser_opens_figure REFERENCE -
               OUTPUT "^Open file .*/assets/mannequin/Karvel-child\\.xml$" "!asking before" ${CLEAN})
# Without the question the click would have opened the figure again: the row that must fail.
karvel_e2e_row(unsaved_pose_not_asked RECORDING unsaved_pose_cancel.rec REFERENCE - POSE same FAILS)
# A reference picture behind the figure, in place of the background and the floor; the status
# line says it is shown.
karvel_e2e_row(reference_backdrop OPTIONS --reference ${CMAKE_SOURCE_DIR}/tests/e2e/pictures/landscape.png
               RECORDING start_up.rec OUTPUT "^reference image \"landscape.png\" shown$" ${CLEAN}
               POSE same)
# The checks can fail: help page 2 is not the start-up picture, a drag is not the rest pose.
# The rigged glTF test arm, opened without a figure file; with collisions on its forearm still
# turns, since the pieces of a skinned mesh stay out of the collision test.
set(GLTF assets/arm/arm.glb)
karvel_e2e_row(gltf_arm_start FIGURE ${GLTF} RECORDING start_up.rec
  OUTPUT "^Setup hierarchy...$" ${CLEAN} POSE same)
karvel_e2e_row(gltf_arm_drag FIGURE ${GLTF} OUTPUT ${CLEAN} "!^collisione" POSE changed:elbow,wrist)
karvel_e2e_row(fails_on_other_picture RECORDING help_page_2.rec REFERENCE start_up.png FAILS)
karvel_e2e_row(fails_on_other_pose RECORDING drag_moves_end.rec REFERENCE - POSE same FAILS)

# The one shaded pass (the default where the driver has GLSL 1.20): the same scenes with
# filtered shadow edges.
set(KARVEL_E2E_PIPELINE)
set(SHADER "^pipeline: shader$")
karvel_e2e_row(shader_start_up RECORDING start_up.rec OUTPUT ${SHADER} ${CLEAN} POSE same)
karvel_e2e_row(shader_shadow_grey RECORDING shadow_grey.rec THRESHOLD 0.005 OUTPUT ${SHADER}
  POSE same)
karvel_e2e_row(shader_light_turn RECORDING light_turn.rec THRESHOLD 0.005 OUTPUT ${SHADER}
  POSE same)
# The light's depth pass runs again only when what it shows changed: an orbit reuses the
# first map, a drag moving the forearm draws it again; the fixed path keeps the same rule.
karvel_e2e_row(shader_orbit RECORDING orbit.rec THRESHOLD 0.005 OUTPUT "^shadow maps drawn: 1$"
  POSE same)
karvel_e2e_row(shader_drag_moves_end RECORDING drag_moves_end.rec
  OUTPUT "^shadow maps drawn: ([2-9]|[1-9][0-9]+)$" POSE ${ARM})
karvel_e2e_row(fixed_shadow_map_kept OPTIONS --fixed-pipeline RECORDING orbit.rec
  REFERENCE orbit.png THRESHOLD 0.005 OUTPUT "^pipeline: fixed$" "^shadow maps drawn: 1$" POSE same)
# --samples 0 asks for no multisampling and says so.
karvel_e2e_row(samples_off OPTIONS --samples 0 RECORDING start_up.rec REFERENCE -
  OUTPUT "^multisample: none$")
