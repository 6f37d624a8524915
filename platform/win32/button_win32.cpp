#include <map>
#include <string>

#include "button.hpp"
#include "caption_fit.hpp"
#include "form.hpp"
#include "utf16.hpp"
// Last: it brings in <windows.h>.
#include "form_impl.hpp"

namespace platform {

// The button's window exists once it has a parent; until then it keeps what it is given.
struct TButton::Impl {
  const TFont* font = nullptr;
  HWND window = nullptr;
  FontHandle gdiFont;
  UINT fontDpi = 0;
  // The size gdiFont has, and the sizes captions fit in at the present size and resolution.
  int fontPoints = 0;
  std::map<std::wstring, int> fittedPoints;
  int fittedWidth = 0;
  int fittedHeight = 0;
  std::wstring caption;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool visible = false;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    // The window goes away with its parent; only a window that is still ours is destroyed.
    if (window != nullptr && IsWindow(window) != FALSE && Of(window) == this) {
      DestroyWindow(window);
    }
  }

  static Impl* Of(HWND button) {
    return reinterpret_cast<Impl*>(GetWindowLongPtrW(button, GWLP_USERDATA));
  }

  void Create(HWND parent) {
    const DWORD style = WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON | (visible ? WS_VISIBLE : 0U);
    window = CreateWindowExW(0, L"BUTTON", caption.c_str(), style, left, top, width, height, parent,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr) {
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
  }

  // Takes the font anew (it or the resolution changed).
  void ApplyFont(UINT dpi) {
    fontDpi = dpi;
    fontPoints = 0;
    fittedPoints.clear();
    Fit();
  }

  // Gives the button its font at the size at which its caption stays whole inside it.
  void Fit() {
    if (window == nullptr || fontDpi == 0) {
      return;
    }
    auto fitted = fittedPoints.find(caption);
    if (fitted == fittedPoints.end()) {
      fitted = fittedPoints.emplace(caption, FittedPoints()).first;
    }
    if (fitted->second == fontPoints) {
      return;
    }
    FontHandle next = CreateFontFor(*font, fontDpi, fitted->second);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(next.get()), TRUE);
    gdiFont = std::move(next);
    fontPoints = fitted->second;
  }

  // The button draws its caption centred, in one line, inside its edges.
  int FittedPoints() const {
    const int edge = MulDiv(kEdge, static_cast<int>(fontDpi), static_cast<int>(kDesignDpi));
    const int margin = MulDiv(kMargin, static_cast<int>(fontDpi), static_cast<int>(kDesignDpi));
    HDC dc = GetDC(window);
    const auto measure = [&](int points) {
      const FontHandle sized = CreateFontFor(*font, fontDpi, points);
      const HGDIOBJ previous = SelectObject(dc, sized.get());
      SIZE extent{};
      GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      SelectObject(dc, previous);
      // Digits have no descent and no ink in the internal leading above them.
      const int top = -(metrics.tmHeight / 2);
      return InkExtent{-(extent.cx / 2), top + metrics.tmInternalLeading,
                       extent.cx - (extent.cx / 2), top + metrics.tmAscent};
    };
    const int points =
        FitCaptionSize(font->Size(), width - (2 * edge), height - (2 * edge), margin, measure);
    ReleaseDC(window, dc);
    return points;
  }

  void Place() {
    if (window != nullptr) {
      SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
      if (width != fittedWidth || height != fittedHeight) {
        fittedWidth = width;
        fittedHeight = height;
        fittedPoints.clear();
        Fit();
      }
    }
  }

  // A push button's edges, and the least room between them and its caption, at 96 dpi.
  static constexpr int kEdge = 3;
  static constexpr int kMargin = 2;
};

void RescaleButtonFont(HWND button, UINT dpi) {
  if (TButton::Impl* impl = TButton::Impl::Of(button); impl != nullptr) {
    impl->ApplyFont(dpi);
  }
}

TButton::TButton() : impl_(std::make_unique<Impl>()) {
  impl_->font = &font_;
  font_.OnChange = [this] {
    if (impl_->window != nullptr) {
      impl_->ApplyFont(WindowDpi(impl_->window));
    }
  };
}

TButton::~TButton() = default;

TButton& TButton::Create(TComponent& owner) {
  return owner.InsertComponent(std::unique_ptr<TButton>(new TButton()));
}

void TButton::SetParent(TForm& parent) {
  HWND parentWindow = parent.Native().window;
  if (impl_->window == nullptr) {
    impl_->Create(parentWindow);
  } else {
    ::SetParent(impl_->window, parentWindow);
  }
  font_.Assign(parent.Font());
}

void TButton::Show() {
  impl_->visible = true;
  if (impl_->window != nullptr) {
    ShowWindow(impl_->window, SW_SHOWNA);
  }
}

void TButton::SetCaption(std::string_view caption) {
  impl_->caption = Utf16(caption);
  if (impl_->window != nullptr) {
    SetWindowTextW(impl_->window, impl_->caption.c_str());
    impl_->Fit();
  }
}

void TButton::SetLeft(int left) {
  impl_->left = left;
  impl_->Place();
}

void TButton::SetTop(int top) {
  impl_->top = top;
  impl_->Place();
}

void TButton::SetWidth(int width) {
  impl_->width = width;
  impl_->Place();
}

void TButton::SetHeight(int height) {
  impl_->height = height;
  impl_->Place();
}

}  // namespace platform
