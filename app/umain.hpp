#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "button.hpp"
#include "deal.hpp"
#include "form.hpp"
#include "messages.hpp"

// The main window: the board of 16 numbered buttons and the stopwatch in its title.
class TForm_Main : public platform::TForm {
 public:
  using Handler = void (TForm_Main::*)(platform::TObject& Sender);

  static constexpr std::string_view ClassName() { return "TForm_Main"; }
  // The handlers its stored description may bind events to.
  static constexpr std::array<std::pair<std::string_view, Handler>, 2> PublishedMethods() {
    return {{{"FormCreate", &TForm_Main::FormCreate}, {"FormResize", &TForm_Main::FormResize}}};
  }

  void FormCreate(platform::TObject& Sender);
  void FormResize(platform::TObject& Sender);

  void Dispatch(platform::TMessage& message) override;

 private:
  void ArrangeButtons();
  void DealNumbers();
  void WMHotKey(platform::TMessage& Msg);

  std::vector<platform::TButton*> Buttons;  // owned by this form
  board::CounterSeededRandom Random;
};

// The one main window; set before its OnCreate handler runs.
extern TForm_Main* Form_Main;
