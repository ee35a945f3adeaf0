/*
 * Reads the signed-in session from the default director's current team and the stored web token,
 * and posts that session's page cookies for a host.
 */
#include "browser/SessionPageCookies.h"

#include "app/frame/SessionWebToken.h"
#include "mireloom/Director.h"

std::optional<PageCookieSession> CurrentPageCookieSession() {
  const mireloom::Director* director = mireloom::Director::DefaultDirector();
  if (!director) return std::nullopt;
  const mireloom::Team* team = director->current_team();
  if (!team) return std::nullopt;
  return PageCookieSession{team->team_id(), team->team_subdomain(), SessionWebToken};
}

bool PostSessionPageCookies(PageCookieHost host) {
  const std::optional<PageCookieSession> session = CurrentPageCookieSession();
  // False when there is no director or team, or when no cookie store exists.
  return session && PostPageCookieSet(BuildPageCookieSet(*session, host));
}
