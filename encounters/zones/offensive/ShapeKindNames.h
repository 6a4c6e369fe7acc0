/*
 * Pairs ten ShapeKind values with the text names that stand for them.
 */
#pragma once
// Shape kinds are stored by name in level data; every reader of such a field includes this.
#include "foundation/stagecore/gestures/ShapeKind.h"
#include "platform/core/EnumNames.h"

// Changing a string here breaks the match with data that already holds the old name, whereas a new
// ShapeKind value needs its own entry before it can be stored by name. Being listed does not make
// a shape playable: DefaultPatternBehaviour accepts only six of these.
VELKORIA_ENUM_NAMES(::Thornquill::StageCore::Input::Shapes::ShapeKind,
                    {::Thornquill::StageCore::Input::Shapes::ShapeKind::HorizontalLine, "HorizontalLine"},
                    {::Thornquill::StageCore::Input::Shapes::ShapeKind::VerticalLine, "VerticalLine"},
                    {::Thornquill::StageCore::Input::Shapes::ShapeKind::TriangleUp, "TriangleUp"},
                    {::Thornquill::StageCore::Input::Shapes::ShapeKind::TriangleDown, "TriangleDown"},
                    {::Thornquill::StageCore::Input::Shapes::ShapeKind::Flash, "Flash"},
                    {::Thornquill::StageCore::Input::Shapes::ShapeKind::Circle, "Circle"},
                    {::Thornquill::StageCore::Input::Shapes::ShapeKind::LineLeft, "LineLeft"},
                    {::Thornquill::StageCore::Input::Shapes::ShapeKind::LineRight, "LineRight"},
                    {::Thornquill::StageCore::Input::Shapes::ShapeKind::LineUp, "LineUp"},
                    {::Thornquill::StageCore::Input::Shapes::ShapeKind::LineDown, "LineDown"});
