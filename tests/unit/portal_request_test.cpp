#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <optional>

#include "portal_request.hpp"

namespace {

const QString kPortal = QStringLiteral("/org/freedesktop/portal/desktop");

QDBusMessage Response(const QString& path, std::uint32_t code) {
  QDBusMessage response = QDBusMessage::createSignal(
      path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
  response << code << QVariantMap{{QStringLiteral("key"), QStringLiteral("value")}};
  return response;
}

struct Answer {
  std::optional<std::uint32_t> response;
  QVariantMap results;
};

TEST(PortalRequest, IsAnsweredOnThePathPredictedFromTheSenderAndItsToken) {
  Answer answer;
  platform::PortalRequest request(QStringLiteral(":1.42"), kPortal,
                                  [&](std::uint32_t response, const QVariantMap& results) {
                                    answer = {response, results};
                                  });
  const QString path = kPortal + QStringLiteral("/request/1_42/") + request.Token();
  EXPECT_EQ(platform::PredictedRequestPath(QStringLiteral(":1.42"), kPortal, request.Token()),
            path);
  EXPECT_FALSE(request.Answers(Response(kPortal + QStringLiteral("/request/1_42/other"), 0)));
  EXPECT_FALSE(request.MoveTo(path).has_value());
  const QDBusMessage response = Response(path, 1);
  ASSERT_TRUE(request.Answers(response));
  request.Answer(response);
  EXPECT_EQ(answer.response, 1U);
  EXPECT_EQ(answer.results.value(QStringLiteral("key")).toString(), QStringLiteral("value"));
}

TEST(PortalRequest, KeepsAResponseThatCameBeforeTheReplyNamedItsPath) {
  platform::PortalRequest request(QStringLiteral(":1.42"), kPortal,
                                  [](std::uint32_t, const QVariantMap&) {});
  const QString chosen = kPortal + QStringLiteral("/request/chosen");
  EXPECT_FALSE(request.Answers(Response(chosen, 0)));
  const std::optional<QDBusMessage> early = request.MoveTo(chosen);
  ASSERT_TRUE(early.has_value());
  EXPECT_TRUE(request.Answers(*early));
}

TEST(PortalRequest, TokensDifferFromOneRequestToTheNext) {
  const auto ignore = [](std::uint32_t, const QVariantMap&) {};
  const platform::PortalRequest first(QStringLiteral(":1.42"), kPortal, ignore);
  const platform::PortalRequest second(QStringLiteral(":1.42"), kPortal, ignore);
  EXPECT_NE(first.Token(), second.Token());
}

}  // namespace
