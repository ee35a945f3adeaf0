// The member panel beside the contacts trees: a person's or a robot's card, a
// channel's members as tiles, and the animation of the card's call button.

#include "mainwnd/contacts/ContactsPanel.h"

#include <algorithm>

#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"
#include "mainwnd/contacts/ContactsLogic.h"
#include "mainwnd/MainWndMessages.h"
#include "mireloom/ChannelManager.h"
#include "mireloom/Director.h"

namespace mireloomwnd {

using namespace DuiLib;

// The tick count of the call button's animation, stepped by AdvanceCallAnimation. After a finished
// run it stands at 1, and the next run counts on from there.
int CallAnimationTicks = 0;

namespace {

// The card and the tile each pass their own size and mark together to the avatar loaders.
constexpr int kCardAvatarSize = 108;
constexpr char kCardAvatarMark = '+';
constexpr int kTileAvatarSize = 60;
constexpr char kTileAvatarMark = '!';
constexpr UINT kCallAnimationMs = 1000;
constexpr DWORD kCallingBackground = 0xFFFFFFFF;
constexpr DWORD kCallingTextColor = 0xFFBABABA;
constexpr DWORD kIdleTextColor = 0xFFECEFF4;
constexpr DWORD kIdleHotTextColor = 0x12345678;
constexpr DWORD kIdleBackground = 0xFF4BBCB7;
constexpr DWORD kTileNameColor = 0xFF262626;

// One line of the person card: the label control's name, the string table key of its caption, and
// the User getter that gives its value. ShowUserDetails fills each line and ShowRobotDetails
// blanks each.
struct DetailLine {
  const wchar_t* label;
  const char* key;
  const std::string& (mireloom::User::*value)() const;
};

const DetailLine kDetailLines[] = {
    {L"phone_number_label", "Phone", &mireloom::User::phone_number},
    {L"email_label", "Email", &mireloom::User::email},
    {L"department_label", "Department", &mireloom::User::department},
    {L"job_title_label", "Position", &mireloom::User::job_title},
};

// Linear search that compares each entry's id getter with `id`; with duplicates the first match
// wins, and no match gives nullptr.
template <class Entry>
const Entry* FindById(const std::vector<std::unique_ptr<Entry>>& entries, const std::string& id,
                      const std::string& (Entry::*idOf)() const) {
  const auto found =
      std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return ((*entry).*idOf)() == id; });
  return found == entries.end() ? nullptr : found->get();
}

// False when there is no director or it has no current user.
bool IsMe(const std::string& uid) {
  const mireloom::Director* director = mireloom::Director::DefaultDirector();
  return director && director->me() && director->me()->uid() == uid;
}

// Enables the button and carries the uid on it as its user data.
void SetEnabledFor(CControlUI* button, const std::string& uid) {
  button->SetMouseEnabled(true);
  button->SetUserData(Utf8ToWide(uid).c_str());
}

// The tile is 80 wide and the avatar 60, so a left padding of 10 centres it: (80 - 60) / 2. The
// name label sits under it, centred and cut with an ellipsis.
CVerticalLayoutUI* MakeMemberTile(CButtonUI* avatar, const mireloom::User& member) {
  auto* tile = new CVerticalLayoutUI;
  tile->SetFixedHeight(90);
  tile->SetFixedWidth(80);
  tile->SetPadding({0, 20, 0, 0});
  avatar->SetFixedWidth(kTileAvatarSize);
  avatar->SetFixedHeight(kTileAvatarSize);
  avatar->SetPadding({10, 0, 0, 0});
  avatar->SetBorderRound({6, 6});
  auto* name = new CLabelUI;
  name->SetText(Utf8ToWide(member.display_name()).c_str());
  name->SetFont(5);
  name->SetPadding({0, 4, 0, 0});
  name->SetTextColor(kTileNameColor);
  name->SetAttribute(L"align", L"center");
  name->SetAttribute(L"endellipsis", L"true");
  tile->Add(avatar);
  tile->Add(name);
  return tile;
}

}  // namespace

// Null when the control is missing or is not a button.
CButtonUI* CContactsPanel::FindButton(const wchar_t* name) {
  CControlUI* control = m_paintManager.FindControl(name);
  return control ? static_cast<CButtonUI*>(control->GetInterface(L"Button")) : nullptr;
}

void CContactsPanel::SetControlVisible(const wchar_t* name, bool visible) {
  if (CControlUI* control = m_paintManager.FindControl(name)) control->SetVisible(visible);
}

// An id may be found in several of the three lists at once; each flag is checked separately.
CContactsPanel::ContactLists CContactsPanel::ListsHolding(const std::string& id) const {
  ContactLists lists;
  lists.channel = FindById(m_contactChannels, id, &mireloom::Channel::channel_id) != nullptr;
  lists.member = FindById(LoadedTeamUsers(), id, &mireloom::User::uid) != nullptr;
  lists.robot = FindById(m_robots, id, &mireloom::User::uid) != nullptr;
  return lists;
}

// Shared by the person and robot cards. It hides the hint and the channel tiles and fills the
// head. It records the card's uid, which RestoreMakeCallButton later reads.
void CContactsPanel::ShowCardHead(const mireloom::User& user) {
  SetControlVisible(L"contacts_hint_layout", false);
  SetControlVisible(L"group_members_v_layout", false);
  SetControlVisible(L"member_details_v_layout", true);
  CButtonUI* sendMessage = FindButton(L"contacts_send_message");
  CButtonUI* makeCall = FindButton(L"contacts_make_call");
  if (sendMessage) sendMessage->SetText(LocalizedText("SendMessage").c_str());
  if (makeCall) makeCall->SetText(LocalizedText("MakeCall").c_str());
  LoadAvatar(FindButton(L"avatar_image_btn"), user, kCardAvatarSize, kCardAvatarMark);
  if (CControlUI* name = m_paintManager.FindControl(L"display_name_label")) {
    name->SetText(Utf8ToWide(user.display_name()).c_str());
  }
  if (CControlUI* name = m_paintManager.FindControl(L"user_name_label")) {
    name->SetText((L"@" + Utf8ToWide(user.username())).c_str());
  }
  m_detailsCardId = user.uid();
}

// Only loaded team users are looked up; an unknown id leaves the panel as it was.
void CContactsPanel::ShowUserDetails(const std::string& id) {
  const mireloom::User* user = FindById(LoadedTeamUsers(), id, &mireloom::User::uid);
  if (!user) return;
  ShowCardHead(*user);
  for (const DetailLine& line : kDetailLines) {
    CControlUI* control = m_paintManager.FindControl(line.label);
    auto* label = control ? static_cast<CLabelUI*>(control->GetInterface(L"Label")) : nullptr;
    if (!label) continue;
    label->SetShowHtml(true);
    label->SetText(MemberDetailLine(LocalizedText(line.key), (user->*line.value)()).c_str());
  }
  CButtonUI* sendMessage = FindButton(L"contacts_send_message");
  CButtonUI* makeCall = FindButton(L"contacts_make_call");
  // On the own card the edit layout shows and both buttons are hidden; on any other card both
  // buttons are visible.
  const bool own = IsMe(id);
  SetControlVisible(L"edit_my_information_layout", own);
  for (CButtonUI* button : {sendMessage, makeCall}) {
    if (!button) continue;
    // The own card offers neither a message nor a call to oneself.
    if (own) button->SetMouseEnabled(false);
    button->SetVisible(!own);
  }
  if (own) return;
  if (sendMessage) SetEnabledFor(sendMessage, id);
  if (!makeCall) return;
  // The call button stays visible but is disabled when the person has no phone number.
  if (user->phone_number().empty()) {
    makeCall->SetMouseEnabled(false);
  } else {
    SetEnabledFor(makeCall, id);
  }
}

// A robot has no detail lines, so each is blanked. Messaging is enabled, and the call button is
// shown in its idle text colour but disabled.
void CContactsPanel::ShowRobotDetails(const std::string& id) {
  const mireloom::User* robot = FindById(m_robots, id, &mireloom::User::uid);
  if (!robot) return;
  ShowCardHead(*robot);
  for (const DetailLine& line : kDetailLines) {
    if (CControlUI* label = m_paintManager.FindControl(line.label)) label->SetText(L"");
  }
  if (CButtonUI* sendMessage = FindButton(L"contacts_send_message")) {
    sendMessage->SetUserData(Utf8ToWide(id).c_str());
    sendMessage->SetVisible(true);
    sendMessage->SetMouseEnabled(true);
  }
  if (CButtonUI* makeCall = FindButton(L"contacts_make_call")) {
    makeCall->SetTextColor(kIdleTextColor);
    makeCall->SetMouseEnabled(false);
    makeCall->SetVisible(true);
  }
  SetControlVisible(L"edit_my_information_layout", false);
}

// The tiles are removed before the rebuild, so opening channels one after another never stacks
// their members.
void CContactsPanel::ShowChannelMembers(const std::string& id) {
  SetControlVisible(L"contacts_hint_layout", false);
  SetControlVisible(L"member_details_v_layout", false);
  CControlUI* control = m_paintManager.FindControl(L"group_members_tile_layout");
  auto* tiles = control ? static_cast<CContainerUI*>(control->GetInterface(L"Container")) : nullptr;
  if (tiles) tiles->RemoveAll();
  SetControlVisible(L"group_members_v_layout", true);
  if (CControlUI* send = m_paintManager.FindControl(L"send_group_message")) {
    send->SetText(LocalizedText("SendGroupMessage").c_str());
  }
  const mireloom::ChannelManager* channels = mireloom::ChannelManager::DefaultManager();
  const auto members = channels->FetchMembersOfChannelFromCache(id);
  // A channel gone from the cache leaves the title as it was.
  if (const auto channel = channels->FetchChannelFromCacheByChannelId(id)) {
    if (CControlUI* title = m_paintManager.FindControl(L"gourp_details_title")) {
      title->SetText(Utf8ToWide(channel->channel_name()).c_str());
    }
  }
  if (tiles) {
    // A channel of thousands adds as many tiles; each looks its avatar up
    // once it is seen.
    const CInvalidationHold invalidation(m_paintManager);
    // Tiles follow the order in which the cache returns the members.
    for (const auto& member : members) {
      tiles->Add(MakeMemberTile(MakeAvatar(member->header_uri(), kTileAvatarSize, kTileAvatarMark), *member));
    }
  }
  // The send button carries the channel id, set after the tiles as for the person card's buttons.
  if (CControlUI* send = m_paintManager.FindControl(L"send_group_message")) send->SetUserData(Utf8ToWide(id).c_str());
}

// A false start does nothing and does not stop a running animation. The text begins at
// CallingThree, so the first tick shows CallingOne, and the button is disabled meanwhile.
void CContactsPanel::StartCallAnimation(bool start) {
  if (!start) return;
  if (CButtonUI* makeCall = FindButton(L"contacts_make_call")) {
    makeCall->SetText(LocalizedText("CallingThree").c_str());
    makeCall->SetBkColor(kCallingBackground);
    makeCall->SetTextColor(kCallingTextColor);
    makeCall->SetMouseEnabled(false);
  }
  // A second start restarts the period.
  SetTimer(m_window.GetHWND(), kCallAnimationTimer, kCallAnimationMs, nullptr);
}

// Each tick while AdvanceCallAnimation returns true rotates the text. From three with ticks at 0
// it shows one, two, three, one, two, three, one, and the eighth tick restores the idle look and
// kills the timer.
void CContactsPanel::OnCallAnimationTick() {
  CButtonUI* makeCall = FindButton(L"contacts_make_call");
  // The next text is read from the button's current text, so a text that matches none of the three
  // is left as it is.
  if (AdvanceCallAnimation(CallAnimationTicks)) {
    if (makeCall) {
      const CallingTexts texts = {LocalizedText("CallingOne"), LocalizedText("CallingTwo"), LocalizedText("CallingThree")};
      makeCall->SetText(NextCallingText(makeCall->GetText().GetData(), texts).c_str());
    }
    return;
  }
  if (makeCall) {
    makeCall->SetTextColor(kIdleTextColor);
    makeCall->SetHotTextColor(kIdleHotTextColor);
    makeCall->SetText(LocalizedText("MakeCall").c_str());
    makeCall->SetBkColor(kIdleBackground);
    RestoreMakeCallButton(makeCall);
  }
  KillTimer(m_window.GetHWND(), kCallAnimationTimer);
}

// Only team users are looked up: when a robot's card is showing, none is found and the button ends
// disabled.
void CContactsPanel::RestoreMakeCallButton(CButtonUI* button) {
  // The card may have changed while the animation ran: the button is as that
  // card needs it, not as the call's card left it.
  const mireloom::User* member = FindById(LoadedTeamUsers(), m_detailsCardId, &mireloom::User::uid);
  if (member && !member->phone_number().empty() && !IsMe(member->uid())) {
    SetEnabledFor(button, member->uid());
  } else {
    button->SetMouseEnabled(false);
  }
}

}  // namespace mireloomwnd
