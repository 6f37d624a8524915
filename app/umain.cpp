/*
 * Deals numbers onto a grid of buttons and shows the elapsed time in the window title, driven by
 * two hot keys. FormCreate registers the keys, makes the buttons, then lays them out and deals
 * once; later hot key messages reach WMHotKey through Dispatch. The refresh key deals again and
 * posts a repeating job that rewrites the title from StartTime. The stop key clears that job and
 * leaves the title as last written.
 */
#include "umain.hpp"

#include <chrono>
#include <cstdint>
#include <string>

#include "format_settings.hpp"
#include "hotkeys.hpp"
#include "layout.hpp"
#include "qworker.hpp"

TForm_Main* Form_Main = nullptr;

namespace {

constexpr std::string_view kTitle = "F5刷新F6停止计时";
constexpr std::string_view kRunningTitle = "F5刷新F6停止计时     耗时：";
constexpr std::int64_t kRefreshInterval = 1000;  // 0.1 ms units: every 100 ms

std::int32_t RefreshHotKeyId = 0;
std::int32_t StopHotKeyId = 0;
platform::MonotonicClock::time_point StartTime{};

// WParam is unsigned: it names a hot key only if it is the same non-negative value.
bool IsHotKey(std::uintptr_t wParam, std::int32_t id) {
  // The sign is tested before the cast, because an id of -1 would turn into a huge unsigned value
  // that a WParam could equal.
  return id >= 0 && wParam == static_cast<std::uintptr_t>(id);
}

}  // namespace

void TForm_Main::FormCreate(platform::TObject& /*Sender*/) {
  RefreshHotKeyId = 5;
  StopHotKeyId = 6;
  platform::RegisterHotKey(*Form_Main, RefreshHotKeyId, 0, platform::VK_F5,
                           {platform::Sentence::kDealPurpose, "deal"});
  platform::RegisterHotKey(*Form_Main, StopHotKeyId, 0, platform::VK_F6,
                           {platform::Sentence::kStopPurpose, "stop"});

  Buttons.resize(board::kCells);
  for (platform::TButton*& button : Buttons) {
    button = &platform::TButton::Create(*Form_Main);
    button->SetParent(*Form_Main);
    button->Font().SetSize(60);
    button->Font().SetStyle(platform::fsBold);
    button->Show();
  }
  ArrangeButtons();
  DealNumbers();
}

void TForm_Main::FormResize(platform::TObject& /*Sender*/) { ArrangeButtons(); }

void TForm_Main::Dispatch(platform::TMessage& message) {
  if (message.Msg == platform::WM_HOTKEY) {
    WMHotKey(message);
    return;
  }
  platform::TForm::Dispatch(message);
}

void TForm_Main::ArrangeButtons() {
  // The window may report a size before the buttons exist; they are laid out once made.
  if (Buttons.size() != board::kCells) {
    return;
  }
  const auto cells = board::Layout(Form_Main->ClientWidth(), Form_Main->ClientHeight());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    Buttons[i]->SetLeft(cells[i].Left);
    Buttons[i]->SetTop(cells[i].Top);
    Buttons[i]->SetHeight(cells[i].Height);
    Buttons[i]->SetWidth(cells[i].Width);
  }
}

// Needs a button for each dealt number, as the index is not checked; FormCreate therefore deals
// only after filling Buttons.
void TForm_Main::DealNumbers() {
  const auto numbers = board::Deal(Random);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    Buttons[i]->SetCaption(std::to_string(numbers[i]));
  }
}

void TForm_Main::WMHotKey(platform::TMessage& Msg) {
  if (IsHotKey(Msg.WParam, RefreshHotKeyId)) {
    // F5 may come while the stopwatch runs, so the earlier title job is cleared before another is
    // posted.
    platform::Workers.Clear(true);
    DealNumbers();
    // Read after the deal, so dealing does not count as elapsed time, and before the post, because
    // the job subtracts it.
    StartTime = platform::MonotonicClock::now();
    platform::Workers.Post(
        [](platform::TQJob& /*job*/) {  // ShowElapsedTime
          const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
              platform::MonotonicClock::now() - StartTime);
          const auto& settings = platform::FormatSettings();
          Form_Main->SetCaption(
              std::string(kRunningTitle) +
              platform::FormatDuration(settings.LongTimeFormat, settings.Notation, elapsed));
        },
        kRefreshInterval, nullptr, true, platform::jdfFreeByUser);
    Form_Main->SetCaption(kTitle);
  } else if (IsHotKey(Msg.WParam, StopHotKeyId)) {
    platform::Workers.Clear(true);
  }
}
