#include "app/startup.h"

#include <QTime>
#include <QUrl>
#include <random>

#include "common/app_title.h"
#include "common/config.h"
#include "platform/prompts.h"

namespace vantrel {

RandomSource TimerSeededRandom() {
    const auto seed = static_cast<unsigned>(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    return [engine = std::mt19937(seed)]() mutable {
        return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
    };
}

void OpenHomePageByChance(const RandomSource& random, Prompts& prompts) {
    const int n = static_cast<int>(random() * 100) + 1;
    if (n == 7) {
        prompts.OpenUrl(QUrl(QString::fromUtf8(config::kHomePage)));
    }
}

QString ApplicationTitleOf(const QString& productName) {
    QString t = productName;
    do {
        const qsizetype space = t.lastIndexOf(QLatin1Char(' '));
        if (space < 0) {
            break;
        }
        t = t.left(space);
    } while (t.size() > 40);
    return t;
}

void SetApplicationTitle() {
    SetApplicationTitleText(ApplicationTitleOf(QString::fromUtf8(kProductName)));
}

}  // namespace vantrel
