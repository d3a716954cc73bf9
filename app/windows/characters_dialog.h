#pragma once

// Casting by characters in the window: the settings' options, the questions asked where the
// rule cannot decide, and the dialog in which the user corrects what a character counted.

#include <QString>
#include <optional>

#include "app/cast_record.h"
#include "app/settings.h"
#include "characters/characters_cast.h"

class QWidget;

namespace meihua {

/// The characters options the settings choose: stroke basis, four characters by strokes and
/// the hour added to the moving line; no corrections.
CharactersOptions CharactersOptionsFrom(const AppSettings& settings);

/// The one Chinese sentence a failed characters cast shows, or an empty text when `cast` has
/// numbers. ValueUnknown is not a failure the user can read: the window asks instead.
QString CharactersErrorText(const CharactersCast& cast);

/// Counts record.charactersText with `options` for the hour of record.computation, and on
/// success sets record.characters, record.charactersOptions and record.computation.numbers.
/// Where the rule cannot decide (several traditional forms, an unknown split or tone) it asks
/// the user in one modal dialog over `parent` and counts again with the answers. False, with
/// the record's numbers untouched, when the user cancels the question, or after a warning
/// box when the text has no Han character or more than the rule takes.
bool CountCastCharacters(QWidget* parent, CastRecord& record, CharactersOptions options);

/// The correction dialog (校正字数): what each character of `record` counted, each count
/// editable, and for one character its two parts. The options to cast again with (the
/// record's options with the user's changes appended as corrections by position), or nothing
/// when the user cancels or changes nothing. `record` must hold a characters cast.
std::optional<CharactersOptions> AskCharacterCorrections(QWidget* parent, const CastRecord& record);

}  // namespace meihua
