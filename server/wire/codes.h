// Result codes the server puts into "code" (package) and into a message's "code" (one request).
// The client's own codes (-2 time-out, -3 empty answer) never come from here.
#pragma once

namespace server::codes {

inline constexpr int kSuccess = 0;
// The token names no session (the client offers to return to login).
inline constexpr int kTokenInvalid = 20010;
// The token's session has expired (the client returns to login).
inline constexpr int kTokenExpired = 20050;
// The visited player has no town to show.
inline constexpr int kVisitTargetUnavailable = 20014;
// The request was not executed because another request of its package failed the package.
inline constexpr int kRequestNotExecuted = 10407;
// The package could not be decoded (form, query, base64, zlib, JSON or field rules).
inline constexpr int kMalformedPackage = 10400;
// A developer API was called on a server that does not run in developer mode.
inline constexpr int kDeveloperOnly = 10403;
// No handler is registered under the API name.
inline constexpr int kUnknownApi = 10404;
// The body, the query or an inflated request field is larger than the server accepts.
inline constexpr int kPackageTooLarge = 10413;
// A user id parameter names someone other than the session's user.
inline constexpr int kNotTheCaller = 10401;
// A login was refused: its identity record is incomplete or does not agree with itself.
inline constexpr int kLoginRefused = 10402;
// A parameter is missing, of the wrong type or out of range (a count of 0, a negative amount).
inline constexpr int kBadParameter = 10422;
// Item rules: no such item, not enough owned, not enough diamonds, not for sale.
inline constexpr int kUnknownItem = 30104;
inline constexpr int kItemCountNotEnough = 30105;
inline constexpr int kNotEnoughDiamonds = 30106;
inline constexpr int kNotForSale = 30107;
inline constexpr int kNotEnoughCoins = 30108;
// Town map rules; each refusal leaves the town as it was.
// The item has no row of a thing a put places (or its row is disabled).
inline constexpr int kNotPlaceable = 30201;
// The end cell or the land block ids sent differ from the ones the server computes.
inline constexpr int kFootprintMismatch = 30202;
// A cell lies outside every land block or on a locked one.
inline constexpr int kLandLocked = 30203;
// A cell lies on a road or rail block.
inline constexpr int kOnRoad = 30204;
// A block under the thing is of another kind than the land the thing stands on.
inline constexpr int kWrongLand = 30205;
// Another thing or an obstacle already covers a cell.
inline constexpr int kCellsTaken = 30206;
// The player's level is below the level the thing, the land or the feature needs.
inline constexpr int kLevelTooLow = 30207;
// As many things of the kind stand in the town as the player's level allows.
inline constexpr int kLimitReached = 30208;
// The caller has no thing starting at that cell on that layer.
inline constexpr int kNothingThere = 30209;
inline constexpr int kNotMovable = 30210;
inline constexpr int kNotRotatable = 30211;
inline constexpr int kNotStorable = 30212;
// The thing's construction or ribbon cutting is not over.
inline constexpr int kNotFinished = 30213;
// No ribbon cutting waits at the thing.
inline constexpr int kNoRibbonDue = 30214;
// The thing has no running step to speed up.
inline constexpr int kNothingToSpeedUp = 30215;
// Land unlocking: no such block, unlocked already, none of its prerequisites unlocked.
inline constexpr int kUnknownBlock = 30301;
inline constexpr int kBlockUnlocked = 30302;
inline constexpr int kPrerequisiteLocked = 30303;
// Building steps: the thing has no recycle price; it has no next level, or its step is still
// running or its ribbon waits.
inline constexpr int kNotRecyclable = 20205;
inline constexpr int kCannotUpgrade = 20206;
// A handler or the store failed; every change of the package was rolled back.
inline constexpr int kServerError = 10500;

}  // namespace server::codes
