#pragma once
// The social scripts: a login bound to the device identity (the game's own secret, and tokens
// the server issues at each login), friends by request or by a shared code, and the friends'
// scores, answered in JSON.
#include <functional>
#include <string_view>

#include "Routes.h"

namespace scoresrv {

class Form;

// True when `path` is a social script; then `done` gets its reply (once).
bool HandleSocial(RouteContext& context, const Request& request, const Form& form, std::function<void(Reply)>& done);

// A score post for an identity that has a login must carry its token; one that has none must
// not carry one. Runs `post` when the post may go on, else answers `done` with the refusal.
void CheckPostToken(RouteContext& context, const Form& form, const std::string& idUser, const Abandoned& abandoned,
                    std::function<void(Reply)> done, std::function<void(std::function<void(Reply)>)> post);

}  // namespace scoresrv
