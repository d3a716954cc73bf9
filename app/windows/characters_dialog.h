#pragma once

// Casting by characters in the window: the settings' options, the questions asked where the
// rule cannot decide, and the dialog in which the user corrects what a character counted.

#include <QString>
#include <optional>

#include "app/settings.h"
#include "cast/cast_flow.h"
#include "characters/characters_cast.h"

class QWidget;

namespace meihua {

/// The characters options the settings choose: stroke basis, four characters by strokes and
/// the hour added to the moving line; no corrections.
CharactersOptions CharactersOptionsFrom(const AppSettings& settings);

/// The one Chinese sentence a failed characters cast shows, or an empty text when `cast` has
/// numbers. ValueUnknown is not a failure the user can read: the window asks instead.
QString CharactersErrorText(const CharactersCast& cast);

/// Casts `request` by characters at `now`. Where the rule cannot decide (several
/// traditional forms, an unknown split or tone) it asks the user in one modal dialog over
/// `parent`, the split of one character following the form chosen in it, and casts again
/// with the answers, kept as the request's corrections. Nothing when the user cancels the
/// question, or after a warning box when the text has no Han character or more than the rule
/// takes.
std::optional<CastOutcome> CastByCharacters(QWidget* parent, CastRequest request,
                                            const CastTime& now);

/// The correction dialog (校正字数): what each character of `outcome` counted, each count
/// editable, and for one character its two parts (another form chosen brings its own). The
/// options to cast again with (the request's options with the user's changes appended as
/// corrections by position, and what they change appended to its revisions, which the report
/// and the journal show), or nothing when the user cancels or changes nothing. `outcome` must
/// hold a characters cast.
std::optional<CharactersOptions> AskCharacterCorrections(QWidget* parent,
                                                         const CastOutcome& outcome);

}  // namespace meihua
