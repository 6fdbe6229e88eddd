// The logger's MQTT options.
#include "logger/MqttOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <unistd.h>
#include <utility>

namespace {

using Tgiven = std::initializer_list<std::pair<int, const char*>>;

// Takes the options in order and finishes; the error of the first that fails, "" when all pass.
std::string apply(TmqttOptions& options, Tgiven given) {
    std::string error;
    for (auto [id, value] : given)
        if (!options.take(id, value, error)) return error.empty() ? "refused" : error;
    return options.finish(error) ? "" : error;
}

class TtempFile {
public:
    explicit TtempFile(const std::string& text) {
        char pattern[] = "/tmp/corv-mqtt-pw-XXXXXX";
        int fd = mkstemp(pattern);
        close(fd);
        path = pattern;
        std::ofstream(path) << text;
    }
    ~TtempFile() { std::filesystem::remove(path); }
    std::string path;
};

TEST(MqttOptions, BrokerAddressesAndTheirDefaultPorts) {
    TmqttOptions plain;
    EXPECT_EQ(apply(plain, {{TmqttOptions::optMqtt, "broker.lan"}}), "");
    EXPECT_TRUE(plain.enabled());
    EXPECT_EQ(plain.settings().host, "broker.lan");
    EXPECT_EQ(plain.settings().port, 1883);
    EXPECT_EQ(plain.settings().station.prefix, "corvasine");
    EXPECT_FALSE(plain.settings().station.name.empty());

    TmqttOptions withPort;
    EXPECT_EQ(apply(withPort, {{TmqttOptions::optMqtt, "127.0.0.1:18830"}}), "");
    EXPECT_EQ(withPort.settings().host, "127.0.0.1");
    EXPECT_EQ(withPort.settings().port, 18830);

    TmqttOptions v6;
    EXPECT_EQ(apply(v6, {{TmqttOptions::optMqtt, "[::1]:1884"}}), "");
    EXPECT_EQ(v6.settings().host, "::1");
    EXPECT_EQ(v6.settings().port, 1884);

    TmqttOptions tls;
    TtempFile ca("issued by the lab\n-----BEGIN CERTIFICATE-----\nMIIB\n");
    EXPECT_EQ(
        apply(tls, {{TmqttOptions::optMqtt, "::1"}, {TmqttOptions::optMqttTls, ca.path.c_str()}}),
        "");
    EXPECT_EQ(tls.settings().host, "::1");
    EXPECT_EQ(tls.settings().port, 8883);
    EXPECT_EQ(tls.settings().caFile, ca.path);
}

TEST(MqttOptions, BadValuesNameTheirOption) {
    for (const char* bad :
         {"", "host:", "host:0", "host:65536", "host:12x", "[::1", "[::1]x", ":1883"}) {
        TmqttOptions o;
        EXPECT_TRUE(apply(o, {{TmqttOptions::optMqtt, bad}}).starts_with("--mqtt: ")) << bad;
    }
    TmqttOptions station;
    EXPECT_TRUE(apply(station, {{TmqttOptions::optMqtt, "h"}, {TmqttOptions::optStation, "a/b"}})
                    .starts_with("--station: "));
    for (const char* bad : {"", "a//b", "/a", "a/", "a/+", "#"}) {
        TmqttOptions o;
        EXPECT_TRUE(apply(o, {{TmqttOptions::optMqtt, "h"}, {TmqttOptions::optMqttTopic, bad}})
                        .starts_with("--mqtt-topic: "))
            << bad;
    }
    TmqttOptions ca;
    EXPECT_EQ(apply(ca, {{TmqttOptions::optMqtt, "h"}, {TmqttOptions::optMqttTls, "/nonexistent"}}),
              "--mqtt-tls: /nonexistent: No such file or directory");
    TmqttOptions notCa;
    TtempFile key("-----BEGIN PRIVATE KEY-----\nMIIB\n");
    EXPECT_EQ(
        apply(notCa, {{TmqttOptions::optMqtt, "h"}, {TmqttOptions::optMqttTls, key.path.c_str()}}),
        "--mqtt-tls: " + key.path + ": not a certificate (PEM) file");
    TmqttOptions alone;
    EXPECT_EQ(apply(alone, {{TmqttOptions::optStation, "roof"}}),
              "--station needs --mqtt HOST[:PORT]");
    TmqttOptions none;
    EXPECT_EQ(apply(none, {}), "");
    EXPECT_FALSE(none.enabled());
}

TEST(MqttOptions, PasswordComesFromTheFirstLineOfItsFile) {
    TtempFile file("s3cret\r\nsecond line\n");
    TmqttOptions o;
    EXPECT_EQ(apply(o, {{TmqttOptions::optMqtt, "h"},
                        {TmqttOptions::optMqttUser, "station"},
                        {TmqttOptions::optMqttPasswordFile, file.path.c_str()},
                        {TmqttOptions::optStation, "roof"},
                        {TmqttOptions::optMqttTopic, "home/weather"}}),
              "");
    EXPECT_EQ(o.settings().user, "station");
    EXPECT_EQ(o.settings().password, "s3cret");
    EXPECT_EQ(o.settings().station.name, "roof");
    EXPECT_EQ(o.settings().station.prefix, "home/weather");

    TmqttOptions noUser;
    EXPECT_EQ(apply(noUser, {{TmqttOptions::optMqtt, "h"},
                             {TmqttOptions::optMqttPasswordFile, file.path.c_str()}}),
              "--mqtt-password-file needs --mqtt-user");
    TtempFile empty("\n");
    TmqttOptions emptyFile;
    EXPECT_EQ(apply(emptyFile, {{TmqttOptions::optMqtt, "h"},
                                {TmqttOptions::optMqttUser, "u"},
                                {TmqttOptions::optMqttPasswordFile, empty.path.c_str()}}),
              "--mqtt-password-file: " + empty.path + ": the first line is empty");
    TmqttOptions missing;
    EXPECT_EQ(apply(missing, {{TmqttOptions::optMqtt, "h"},
                              {TmqttOptions::optMqttUser, "u"},
                              {TmqttOptions::optMqttPasswordFile, "/nonexistent"}}),
              "--mqtt-password-file: /nonexistent: No such file or directory");
}

} // namespace
