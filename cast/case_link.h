#pragma once

// A case as a link: the request of a cast and its conventions in a few characters after
// "#c=", so that whoever opens it casts the same case again on their own side (nothing is
// uploaded). The window, the command line and the page all write and read it here.
//
// The text after "c=" is a version, one character, and the version's encoding. Version 1
// ("1") is base64url, without padding, of a list of fields, each a tag byte, a length (a
// base-128 varint) and that many bytes; a field holds text as UTF-8, a number as a varint
// (signed ones zigzagged), an enumeration as its place in a fixed list, a longitude as the
// eight bytes of its IEEE double, little-endian. Fields at their defaults are left out. A
// link once made keeps opening the same case: a version, its tags and its lists never
// change; what changes is written under a new version.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cast/cast_flow.h"

namespace meihua {

/// Where links point unless the user names another page: the page's address, to which
/// "#c=…" is appended.
inline constexpr std::string_view kCaseLinkBase = "https://meihua.invalid/index.html";

/// The most characters a link's encoded case may have; a longer one is refused unread.
inline constexpr std::size_t kMaxCaseLinkLength = 8192;

struct CaseLinkOptions {
    /// Carry the question (request.reason). Left out unless asked: a link is meant to be
    /// passed on, and the question may be private.
    bool withQuestion = false;
    /// The page's address before "#c="; empty for the encoded case alone ("1…").
    std::string base{kCaseLinkBase};
};

/// The link of `request`: base + "#c=" + the encoded case. Pass the request an outcome was
/// run with (CastOutcome::request), whose moment is set, so that the link casts the same
/// chart at any later time. The question goes in only with options.withQuestion.
std::string CaseLink(const CastRequest& request, const CaseLinkOptions& options = {});

/// The encoded case alone, what follows "c=".
std::string CaseLinkCode(const CastRequest& request, bool withQuestion = false);

/// Why a link gives no case.
enum class CaseLinkFault {
    None,
    Empty,       ///< nothing given
    NotALink,    ///< no "c=" where a case would be, and the text is no encoded case
    NewVersion,  ///< a version this program does not know (made by a newer one)
    TooLong,     ///< longer than kMaxCaseLinkLength
    Damaged,     ///< not base64url, cut short, or fields that do not fit together
};

struct CaseLinkRead {
    std::optional<CastRequest> request;  ///< the case; nothing when `fault` says why
    CaseLinkFault fault = CaseLinkFault::None;
    int version = 0;               ///< the version read, when there was one
    bool withQuestion = false;     ///< the link carried the question
};

/// The case of a link: a whole address ("https://…/index.html#c=1…"), its fragment
/// ("#c=1…", "c=1…") or the encoded case alone ("1…"), spaces around it ignored. Never
/// throws: anything that is no case of a known version gives the fault instead.
CaseLinkRead ReadCaseLink(std::string_view link);

}  // namespace meihua
