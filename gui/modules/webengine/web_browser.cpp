// The web browser control on Qt WebEngine: a page view whose properties, events and commands are the language's.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <unistd.h>


#include "gui/modules/webengine/browser_module.h"
#include "gui/qt/qt_view_support.h"
#include "platform/path_mapping.h"

// Exported even when the build hides symbols by default: the Qt module finds the browser only through this name.
#define RVK_BROWSER_EXPORT __attribute__((visibility("default")))

namespace rvk::gui {
namespace {

using view::YesNo;

// In offline mode nothing goes to the network; local files and the page's own data still load.
class OfflineFilter final : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  bool offline = false;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (!offline) return;
    const QString scheme = info.requestUrl().scheme();
    for (const char* local : {"file", "data", "about", "blob", "qrc"}) {
      if (scheme == QLatin1String(local)) return;
    }
    info.block(true);
  }
};

QString PageFromEnvironment(const char* name) {
  const QString page = qEnvironmentVariable(name);
  return page.isEmpty() ? QStringLiteral("about:blank") : page;
}

// An address as a program writes it: with a scheme it is used as it is; a path ("C:\web\a.html", "a.html",
// relative to the program's folder) opens that file; a bare host name ("www.example.com") is a web address.
QUrl AddressOf(const Text& written) {
  const QString text = ToQt(written).trimmed();
  const QUrl url(text);
  if (url.isValid() && url.scheme().size() > 1) return url;
  const QString path = QDir::current().absoluteFilePath(ToQt(platform::ToNativePath(written)).trimmed());
  if (QFileInfo::exists(path) || text.contains(u'\\') || text.startsWith(u'.') || text.startsWith(u'/')) {
    return QUrl::fromLocalFile(path);
  }
  return QUrl::fromUserInput(text);
}

QString WithCrLf(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(u'\n', QLatin1String("\r\n"));
  return text;
}

class WebBrowser final : public QWebEngineView, public ControlWidget {
 public:
  WebBrowser(QWidget* parent, const EventRaiser& raise) : QWebEngineView(parent), raiseNow_(raise) {
    page()->setUrlRequestInterceptor(&offline_);
    page()->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    connect(this, &QWebEngineView::loadStarted, this, [this] {
      loading_ = true;
      raise_(u"の読み込み開始");
      raise_(u"のダウンロード開始");
    });
    // The page's markup and text are taken before the program hears that it has loaded, so that its procedure
    // reads them at once (the page hands them over asynchronously).
    connect(this, &QWebEngineView::loadFinished, this, [this](bool) {
      const int load = ++loads_;
      QPointer<WebBrowser> self(this);
      page()->toHtml([self, load](const QString& html) {
        if (!self || load != self->loads_) return;
        self->source_ = html;
        self->page()->toPlainText([self, load](const QString& text) {
          if (!self || load != self->loads_) return;
          self->text_ = WithCrLf(text);
          self->loading_ = false;
          self->raise_(u"のダウンロード完了");
          self->raise_(u"の読み込み完了");
        });
      });
    });
    connect(this, &QWebEngineView::titleChanged, this, [this](const QString& title) {
      if (title == title_) return;
      title_ = title;
      raise_(u"のタイトル変更");
    });
    connect(page(), &QWebEnginePage::linkHovered, this, [this](const QString& url) {
      if (url == status_) return;
      status_ = url;
      raise_(u"の状況が変わる");
    });
    connect(page(), &QWebEnginePage::navigationRequested, this, [this](QWebEngineNavigationRequest& request) {
      if (request.isMainFrame()) newAddress_ = request.url().toString();
    });
    // A page that asks for a window of its own gets none: the program hears of it and may open the address in
    // a browser of its choice (its answer names one).
    connect(page(), &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
      newAddress_ = request.requestedUrl().toString();
      raise_(u"で新しいウィンドウ");
    });
    connect(page(), &QWebEnginePage::fullScreenRequested, this, [this](QWebEngineFullScreenRequest request) {
      request.accept();
      SetTheatre(request.toggleOn());
    });
    connect(page(), &QWebEnginePage::renderProcessTerminated, this, [this] { loading_ = false; });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* before, QWidget* now) {
      const bool wasIn = Holds(before);
      const bool isIn = Holds(now);
      if (!wasIn && isIn) raise_(u"に入る");
      if (wasIn && !isIn) raise_(u"を離れる");
    });
  }
  ~WebBrowser() override { page()->setUrlRequestInterceptor(nullptr); }
  QWidget* Self() override { return this; }

  ViewOutcome SetViewProperty(const ViewRequest& request, Text&) override {
    const TextView name = request.property;
    if (name == u"アドレス") {
      setUrl(AddressOf(request.value.text));
    } else if (name == u"オフライン") {
      offline_.offline = view::Yes(request.value);
    } else if (name == u"フルスクリーン") {
      SetTheatre(view::Yes(request.value));
    } else if (IsReadOnly(name)) {
      return ViewOutcome::kReadOnly;
    } else {
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }

  ViewOutcome GetViewProperty(const ViewRequest& request, Text& result, Text&) override {
    const TextView name = request.property;
    if (name == u"アドレス") {
      result = FromQt(url().toString());
    } else if (name == u"新アドレス") {
      result = FromQt(newAddress_);
    } else if (name == u"タイトル") {
      result = FromQt(title_);
    } else if (name == u"状態") {
      result = YesNo(loading_);
    } else if (name == u"状況") {
      result = FromQt(status_);
    } else if (name == u"ソース") {
      result = FromQt(source_);
    } else if (name == u"内容") {
      result = FromQt(text_);
    } else if (name == u"オフライン") {
      result = YesNo(offline_.offline);
    } else if (name == u"フルスクリーン") {
      result = YesNo(theatre_);
    } else if (name == u"戻る") {
      result = YesNo(history()->canGoBack());
    } else if (name == u"進む") {
      result = YesNo(history()->canGoForward());
    } else {
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }

  bool BrowserCommand(BrowserAction action) override {
    switch (action) {
      case BrowserAction::kBack: back(); break;
      case BrowserAction::kForward: forward(); break;
      case BrowserAction::kStop: stop(); break;
      case BrowserAction::kReload: reload(); break;
      case BrowserAction::kHome: setUrl(QUrl(PageFromEnvironment("RVKRUN_BROWSER_HOME"))); break;
      case BrowserAction::kSearch: setUrl(QUrl(PageFromEnvironment("RVKRUN_BROWSER_SEARCH"))); break;
    }
    return true;
  }

 private:
  static bool IsReadOnly(TextView name) {
    for (TextView readOnly : {u"新アドレス", u"タイトル", u"状態", u"状況", u"ソース", u"戻る", u"進む"}) {
      if (name == readOnly) return true;
    }
    return false;
  }

  bool Holds(const QWidget* widget) const { return widget != nullptr && (widget == this || isAncestorOf(widget)); }

  // Theatre mode: the browser covers its whole window until it is switched off.
  void SetTheatre(bool on) {
    if (on == theatre_) return;
    theatre_ = on;
    if (on) {
      place_ = geometry();
      if (parentWidget() != nullptr) setGeometry(parentWidget()->rect());
      raise();
    } else {
      setGeometry(place_);
    }
  }

  // The engine reports from inside its own tasks, where it answers nothing a procedure would ask of it (the
  // page's text, another address); the program hears of it once that task is over.
  void raise_(const char16_t* eventWord) {
    QMetaObject::invokeMethod(
        this, [this, eventWord] { raiseNow_(eventWord); }, Qt::QueuedConnection);
  }

  EventRaiser raiseNow_;
  OfflineFilter offline_;
  bool loading_ = false;
  bool theatre_ = false;
  QRect place_;
  int loads_ = 0;
  QString title_, status_, newAddress_, source_, text_;
};

}  // namespace
}  // namespace rvk::gui

extern "C" RVK_BROWSER_EXPORT QWidget* rvk_browser_make(QWidget* parent, const rvk::gui::EventRaiser& raise) {
  // The engine's sandbox refuses to start for the superuser; the browser then runs without it.
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  auto* browser = new rvk::gui::WebBrowser(parent, raise);
  browser->hide();
  return browser;
}
