// The contract every engine adapter keeps, run through the platform's real HTTPS client against local
// fakes of the engines' APIs (fake_engines, started by start-fakes.sh; CTest does that). The same source
// runs natively and, cross-built, under Wine. It reads the fakes' addresses and the test authorities from
// QUILLMAR_FAKE_ENGINES_* variables, or from the file QUILLMAR_FAKE_ENGINES_ENV names.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <thread>

#include "FakeEngines.h"
#include "service/DeepLEngine.h"
#include "service/EngineChain.h"
#include "service/HttpTransport.h"
#include "service/LibreTranslateEngine.h"
#include "service/MyMemoryEngine.h"
#include "service/OpenAIEngine.h"
#include "service/PhrasebookEngine.h"
#include "translate/LanguagePairs.h"

namespace quillmar::service {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;
using testing::Session;
using testing::Str;
using testing::TheFakes;
using testing::Transport;

// The fakes' address under another name, for a transport that must refuse them. Under Wine, WinHTTP keeps
// one pool of connections per process and does not check a pooled connection again: one that a trusting
// transport verified would serve the refusing one under the same name.
std::string ElsewhereInThePool(std::string url) {
    const std::size_t at = url.find("127.0.0.1");
    return at == std::string::npos ? url : url.replace(at, 9, "localhost");
}

// The request as the API got it, in the terms every adapter shares.
struct Seen {
    std::string source;
    std::string target;
    std::string text;
    std::string secret;  // the key, or MyMemory's e-mail address
};

struct AnswerCase {
    int status;
    std::string body;
    bool ok;
    std::string expected;  // the translation, or the reason
};

struct Adapter {
    std::string name;
    std::string api;
    std::string method;
    std::string path;  // after the session
    std::string secret;
    bool secretOptional;
    std::function<std::unique_ptr<TranslationEngine>(const std::string& base, std::shared_ptr<HttpTransport>,
                                                     bool withSecret, std::chrono::milliseconds timeout)>
        make;
    std::function<Seen(const Json& last)> seen;
    std::map<std::string, std::pair<std::string, std::string>> codes;  // pair code -> what the API is sent
    std::function<std::string(const std::string& translation)> answer;
    std::vector<AnswerCase> answers;
};

void PrintTo(const Adapter& adapter, std::ostream* out) {
    *out << adapter.name;
}


std::map<std::string, std::pair<std::string, std::string>> CodesAsInPair(std::function<std::string(std::string)> f) {
    std::map<std::string, std::pair<std::string, std::string>> codes;
    for (const LanguagePair& pair : kLanguagePairs) {
        std::string code = pair.code;
        codes[code] = {f(code.substr(0, 2)), f(code.substr(3, 2))};
    }
    return codes;
}

constexpr const char* kNonAscii = "Olá, ça va? — «日本語» \"quoted\" & <b>";

Adapter LibreTranslate() {
    Adapter a;
    a.name = "libretranslate";
    a.api = "libretranslate";
    a.method = "POST";
    a.path = "/translate";
    a.secret = "lt-secret-key";
    a.secretOptional = true;
    a.make = [secret = a.secret](const std::string& base, std::shared_ptr<HttpTransport> transport, bool withSecret,
                                 std::chrono::milliseconds timeout) {
        return std::make_unique<LibreTranslateEngine>(
            LibreTranslateSettings{base + "/", withSecret ? secret : "", timeout}, std::move(transport));
    };
    a.seen = [](const Json& last) {
        const Json& body = last["json"];
        EXPECT_EQ(Str(last["headers"], "content-type"), "application/json");
        EXPECT_EQ(Str(body, "format"), "text");
        return Seen{Str(body, "source"), Str(body, "target"), Str(body, "q"), Str(body, "api_key")};
    };
    a.codes = CodesAsInPair([](std::string code) { return code; });
    a.answer = [](const std::string& translation) { return Json{{"translatedText", translation}}.dump(); };
    a.answers = {
        {200, Json{{"translatedText", kNonAscii}}.dump(), true, kNonAscii},
        {200, R"({"translatedText": ""})", false, "empty translation"},
        {200, "not json", false, "answer not readable"},
        {200, R"({"error": "x"})", false, "answer not readable"},
        {403, R"({"error": "Invalid API key"})", false, "key refused (403)"},
        {429, R"({"error": "Slowdown"})", false, "too many requests (429)"},
        {500, R"({"error": "boom"})", false, "server error (500)"},
    };
    return a;
}

Adapter DeepL() {
    Adapter a;
    a.name = "deepl";
    a.api = "deepl";
    a.method = "POST";
    a.path = "/v2/translate";
    a.secret = "dl-secret-key:fx";
    a.secretOptional = false;
    a.make = [secret = a.secret](const std::string& base, std::shared_ptr<HttpTransport> transport, bool,
                                 std::chrono::milliseconds timeout) {
        DeepLSettings settings;
        settings.key = secret;
        settings.url = base;
        settings.timeout = timeout;
        return std::make_unique<DeepLEngine>(settings, std::move(transport));
    };
    a.seen = [](const Json& last) {
        const Json& body = last["json"];
        std::string authorization = Str(last["headers"], "authorization");
        const std::string scheme = "DeepL-Auth-Key ";
        EXPECT_EQ(authorization.rfind(scheme, 0), 0u) << authorization;
        const Json& texts = body.is_object() ? body.value("text", Json()) : Json();
        EXPECT_TRUE(texts.is_array() && texts.size() == 1) << body;
        return Seen{Str(body, "source_lang"), Str(body, "target_lang"),
                    texts.is_array() && !texts.empty() && texts[0].is_string() ? texts[0].get<std::string>() : "",
                    authorization.substr(std::min(authorization.size(), scheme.size()))};
    };
    a.codes = CodesAsInPair([](std::string code) {
        for (char& c : code) c = static_cast<char>(c - 32);
        return code;
    });
    for (auto& [pair, codes] : a.codes) {
        if (codes.second == "EN") codes.second = "EN-US";
        if (codes.second == "PT") codes.second = "PT-BR";
    }
    a.answer = [](const std::string& translation) {
        return Json{{"translations", Json::array({{{"detected_source_language", "EN"}, {"text", translation}}})}}.dump();
    };
    a.answers = {
        {200, a.answer(kNonAscii), true, kNonAscii},
        {403, R"({"message": "Forbidden"})", false, "key refused (403)"},
        {456, R"({"message": "Quota Exceeded"})", false, "quota used up (456)"},
        {429, R"({"message": "Too many requests"})", false, "too many requests (429)"},
        {500, "", false, "server error (500)"},
        {200, R"({"translations": []})", false, "answer not readable"},
        {200, a.answer(""), false, "empty translation"},
    };
    return a;
}

Adapter OpenAI() {
    Adapter a;
    a.name = "openai";
    a.api = "openai";
    a.method = "POST";
    a.path = "/v1/chat/completions";
    a.secret = "oa-secret-key";
    a.secretOptional = true;
    a.make = [secret = a.secret](const std::string& base, std::shared_ptr<HttpTransport> transport, bool withSecret,
                                 std::chrono::milliseconds timeout) {
        OpenAISettings settings;
        settings.url = base + "/v1";
        settings.model = "test-model";
        settings.key = withSecret ? secret : "";
        settings.timeout = timeout;
        return std::make_unique<OpenAIEngine>(settings, std::move(transport));
    };
    a.seen = [](const Json& last) {
        const Json& body = last["json"];
        EXPECT_EQ(Str(body, "model"), "test-model");
        EXPECT_EQ(body.value("temperature", -1.0), 0.0);
        EXPECT_EQ(body.value("think", true), false);
        const Json messages = body.value("messages", Json::array());
        EXPECT_EQ(messages.size(), 2u) << body;
        Seen seen;
        if (messages.size() == 2) {
            EXPECT_EQ(Str(messages[0], "role"), "system");
            EXPECT_EQ(Str(messages[1], "role"), "user");
            std::smatch names;
            std::string instruction = Str(messages[0], "content");
            if (std::regex_search(instruction, names, std::regex("from ([A-Z][a-z]+) to ([A-Z][a-z]+)"))) {
                seen.source = names[1];
                seen.target = names[2];
            }
            seen.text = Str(messages[1], "content");
        }
        std::string authorization = Str(last["headers"], "authorization");
        if (!authorization.empty()) {
            EXPECT_EQ(authorization.rfind("Bearer ", 0), 0u) << authorization;
            seen.secret = authorization.substr(std::min<std::size_t>(authorization.size(), 7));
        }
        return seen;
    };
    const std::map<std::string, std::string> names{{"en", "English"}, {"fr", "French"},     {"de", "German"},
                                                   {"it", "Italian"}, {"pt", "Portuguese"}, {"es", "Spanish"},
                                                   {"ru", "Russian"}};
    a.codes = CodesAsInPair([names](std::string code) { return names.at(code); });
    a.answer = [](const std::string& content) {
        return Json{{"choices", Json::array({{{"index", 0},
                                              {"message", {{"role", "assistant"}, {"content", content}}},
                                              {"finish_reason", "stop"}}})}}
            .dump();
    };
    Json withReasoning = Json::parse(a.answer("Bonjour"));
    withReasoning["choices"][0]["message"]["reasoning_content"] = "The user greets; in French that is...";
    Json refused = Json::parse(a.answer(""));
    refused["choices"][0]["message"]["content"] = nullptr;
    a.answers = {
        {200, a.answer(kNonAscii), true, kNonAscii},
        {200, a.answer("  \"Bonjour à tous\"\n"), true, "Bonjour à tous"},
        {200, a.answer("«Bonjour»"), true, "Bonjour"},
        {200, a.answer("<think>\nThe user wants French.\n</think>\n\nBonjour"), true, "Bonjour"},
        {200, a.answer("The user wants French.</think>Bonjour"), true, "Bonjour"},
        {200, withReasoning.dump(), true, "Bonjour"},
        {200, a.answer("<think>The user wants French, so"), false, "empty translation"},
        {200, refused.dump(), false, "empty translation"},
        {200, R"({"choices": []})", false, "answer not readable"},
        {401, R"({"error": {"code": "invalid_api_key"}})", false, "key refused (401)"},
        {429, R"({"error": {"code": "insufficient_quota"}})", false, "quota used up (429)"},
        {429, R"({"error": {"code": "rate_limit_exceeded"}})", false, "too many requests (429)"},
        {404, R"({"error": "model 'test-model' not found"})", false, "model or address not found (404)"},
        {503, "", false, "server error (503)"},
    };
    return a;
}

Adapter MyMemory() {
    Adapter a;
    a.name = "mymemory";
    a.api = "mymemory";
    a.method = "GET";
    a.path = "/get";
    a.secret = "someone+test@example.org";
    a.secretOptional = true;
    a.make = [secret = a.secret](const std::string& base, std::shared_ptr<HttpTransport> transport, bool withSecret,
                                 std::chrono::milliseconds timeout) {
        return std::make_unique<MyMemoryEngine>(MyMemorySettings{base, withSecret ? secret : "", timeout},
                                                std::move(transport));
    };
    a.seen = [](const Json& last) {
        const Json& params = last["params"];
        std::string langpair = Str(params, "langpair");
        std::size_t bar = langpair.find('|');
        EXPECT_NE(bar, std::string::npos) << langpair;
        bar = std::min(bar, langpair.size());
        return Seen{langpair.substr(0, bar), langpair.substr(std::min(bar + 1, langpair.size())), Str(params, "q"),
                    Str(params, "de")};
    };
    a.codes = CodesAsInPair([](std::string code) { return code; });
    a.answer = [](const std::string& translation) {
        return Json{{"responseData", {{"translatedText", translation}, {"match", 1}}},
                    {"quotaFinished", false},
                    {"responseStatus", 200}}
            .dump();
    };
    Json quota = Json::parse(a.answer("Bonjour"));
    quota["quotaFinished"] = true;
    Json refused = Json::parse(a.answer("INVALID LANGUAGE PAIR SPECIFIED"));
    refused["responseStatus"] = 403;
    Json slowDown = Json::parse(a.answer("Bonjour"));
    slowDown["responseStatus"] = "429";
    a.answers = {
        {200, a.answer(kNonAscii), true, kNonAscii},
        {200, a.answer("c&#39;est &quot;bon&quot; &amp; prêt"), true, "c'est \"bon\" & prêt"},
        {200, quota.dump(), false, "quota used up"},
        {200, refused.dump(), false, "request refused (403)"},
        {200, slowDown.dump(), false, "too many requests (429)"},
        {200, a.answer("MYMEMORY WARNING: YOU USED ALL AVAILABLE FREE TRANSLATIONS FOR TODAY."), false,
         "usage limit reached (MYMEMORY WARNING)"},
        {200, "<html>busy</html>", false, "answer not readable"},
        {503, "", false, "server error (503)"},
    };
    return a;
}

class EngineContract : public ::testing::TestWithParam<Adapter> {
protected:
    void SetUp() override { ASSERT_FALSE(TheFakes().url.empty()) << "the fake engines are not running"; }
    std::unique_ptr<TranslationEngine> Engine(bool withSecret = true, std::chrono::milliseconds timeout = 10s) {
        return GetParam().make(m_session.Base(), Transport(TheFakes().ca), withSecret, timeout);
    }
    Session m_session;
};

INSTANTIATE_TEST_SUITE_P(Adapters, EngineContract, ::testing::Values(LibreTranslate(), DeepL(), OpenAI(), MyMemory()),
                         [](const auto& info) { return info.param.name; });

TEST_P(EngineContract, SendsTheRequestTheApiDocumentsForEveryPair) {
    const Adapter& adapter = GetParam();
    std::unique_ptr<TranslationEngine> engine = Engine();
    EXPECT_EQ(engine->Name(), adapter.name);
    // Characters a form, a query or JSON must carry as they are.
    const std::string text = std::string("a+b=c & 50% | ") + kNonAscii + "\nline two";
    for (const LanguagePair& pair : kLanguagePairs) {
        SCOPED_TRACE(pair.code);
        ASSERT_TRUE(engine->Covers(pair.code));
        EngineResult result = engine->Translate(pair.code, text);
        ASSERT_TRUE(result.ok) << result.text;
        // The fake answers with the text marked by the target it saw.
        EXPECT_EQ(result.text.substr(result.text.find(' ') + 1), text);
        const Json last = m_session.Last(adapter.api);
        EXPECT_EQ(Str(last, "method"), adapter.method);
        EXPECT_EQ(Str(last, "path"), "/" + m_session.Name() + adapter.path);
        Seen seen = adapter.seen(last);
        EXPECT_EQ(seen.source, adapter.codes.at(pair.code).first);
        EXPECT_EQ(seen.target, adapter.codes.at(pair.code).second);
        EXPECT_EQ(seen.text, text);
        EXPECT_EQ(seen.secret, adapter.secret);
    }
    if (adapter.secretOptional) {
        ASSERT_TRUE(Engine(false)->Translate("en_fr", "hello").ok);
        const Json last = m_session.Last(adapter.api);
        EXPECT_EQ(adapter.seen(last).secret, "");
        EXPECT_FALSE(last["headers"].contains("authorization"));
        EXPECT_EQ(Str(last, "body").find(adapter.secret), std::string::npos);
    }
}

TEST_P(EngineContract, ReadsEachAnswerAsDocumented) {
    const Adapter& adapter = GetParam();
    std::unique_ptr<TranslationEngine> engine = Engine();
    for (const AnswerCase& answer : adapter.answers) {
        SCOPED_TRACE(std::to_string(answer.status) + " " + answer.body);
        m_session.Script(adapter.api, {{"status", answer.status}, {"body", answer.body}});
        EngineResult result = engine->Translate("en_fr", "hello");
        EXPECT_EQ(result.ok, answer.ok);
        EXPECT_EQ(result.text, answer.expected);
        EXPECT_EQ(result.text.find(adapter.secret), std::string::npos);
    }
    // The health page tells what the last request did.
    EXPECT_NE(engine->Health().detail.find(adapter.name + ": last request"), std::string::npos);
}

TEST_P(EngineContract, FailsOnACertificateFromAnUntrustedAuthority) {
    const Adapter& adapter = GetParam();
    auto engine =
        adapter.make(ElsewhereInThePool(m_session.Base()), Transport(TheFakes().untrustedCa), true, 10s);
    EngineResult result = engine->Translate("en_fr", "hello");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.text, "certificate not trusted");
    EXPECT_EQ(m_session.Last(adapter.api), Json()) << "the request was sent";
}

TEST(EngineTimeout, GivesUpAtTheEnginesTimeLimit) {
    Session session;
    session.Script("libretranslate", {{"delay_ms", 3000}});
    LibreTranslateEngine engine({session.Base(), "", 400ms}, Transport(TheFakes().ca));
    auto started = std::chrono::steady_clock::now();
    EngineResult result = engine.Translate("en_fr", "hello");
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.text, "no answer within 0.4 s");
    EXPECT_LT(took, 2500ms);
}

TEST(HttpTransport, TrustsTheCaFileBesidesTheSystemAndChecksTheName) {
    Session session;
    HttpCall call;
    call.method = "GET";
    call.url = session.Base() + "/_last?api=none";
    EXPECT_TRUE(std::holds_alternative<HttpReply>(Transport(TheFakes().ca)->Send(call)));
    auto kindOf = [](const HttpOutcome& outcome) {
        return std::holds_alternative<TransportFailure>(outcome) ? std::get<TransportFailure>(outcome).kind
                                                                 : TransportFailureKind::Other;
    };
    call.url = ElsewhereInThePool(call.url);
    EXPECT_EQ(kindOf(Transport(TheFakes().untrustedCa)->Send(call)), TransportFailureKind::CertificateNotTrusted);
    EXPECT_EQ(kindOf(Transport("")->Send(call)), TransportFailureKind::CertificateNotTrusted);
    // Signed by the trusted authority, for another name.
    call.url = session.Base(TheFakes().wrongNameUrl) + "/_last?api=none";
    EXPECT_EQ(kindOf(Transport(TheFakes().ca)->Send(call)), TransportFailureKind::CertificateNotTrusted);
}

TEST(HttpTransport, TellsTheFailuresApart) {
    Session session;
    std::shared_ptr<HttpTransport> transport = Transport(TheFakes().ca);
    auto failure = [&](std::string url, std::chrono::milliseconds timeout = 5s) {
        HttpCall call;
        call.url = std::move(url);
        call.body = "{}";
        call.timeout = timeout;
        HttpOutcome outcome = transport->Send(call);
        EXPECT_TRUE(std::holds_alternative<TransportFailure>(outcome)) << call.url;
        return std::holds_alternative<TransportFailure>(outcome) ? std::get<TransportFailure>(outcome)
                                                                 : TransportFailure{};
    };
    // TLS spoken to a server that speaks plain HTTP.
    std::string plainAuthority = TheFakes().plainUrl.substr(TheFakes().plainUrl.find("://") + 3);
    EXPECT_EQ(failure("https://" + plainAuthority + "/x/translate").kind, TransportFailureKind::Tls);
    EXPECT_EQ(failure(TheFakes().closedUrl + "/x/translate").kind, TransportFailureKind::NoConnection);
    EXPECT_EQ(failure("ftp://127.0.0.1/x").kind, TransportFailureKind::BadAddress);
    EXPECT_EQ(failure("https://user:secret@127.0.0.1/x").kind, TransportFailureKind::BadAddress);
    session.Script("libretranslate", {{"delay_ms", 2000}});
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(failure(session.Base() + "/translate", 300ms).kind, TransportFailureKind::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
    // Plain HTTP still works, for a model served on the same machine.
    HttpCall plain;
    plain.url = session.Base(TheFakes().plainUrl) + "/_script";
    plain.body = R"({"api": "none"})";
    EXPECT_EQ(Session::Status(transport->Send(plain)), 200);
}

TEST(HttpTransport, KeepsAConnectionPerHostOnlyWhenReuseIsOn) {
    Session session;
    auto ports = [&](bool reuse) {
        std::shared_ptr<HttpTransport> transport = Transport(TheFakes().ca, reuse);
        std::vector<int> seen;
        for (int i = 0; i < 3; ++i) {
            HttpCall call;
            call.url = session.Base() + "/translate";
            call.body = R"({"q": "x", "target": "fr"})";
            EXPECT_EQ(Session::Status(transport->Send(call)), 200);
            seen.push_back(session.Last("libretranslate").value("remote_port", -1));
        }
        return seen;
    };
    std::vector<int> reused = ports(true);
    EXPECT_EQ(reused[0], reused[1]);
    EXPECT_EQ(reused[1], reused[2]);
    std::vector<int> fresh = ports(false);
    EXPECT_NE(fresh[0], fresh[1]);
    EXPECT_NE(fresh[1], fresh[2]);
}

TEST(HttpTransport, AnswersEachOfManyThreadsWithItsOwnReply) {
    Session session;
    std::shared_ptr<HttpTransport> transport = Transport(TheFakes().ca);
    std::atomic<int> right{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                HttpCall call;
                call.url = session.Base() + "/translate";
                const std::string text = "text " + std::to_string(t) + "-" + std::to_string(i);
                call.body = Json{{"q", text}, {"target", "fr"}}.dump();
                HttpOutcome outcome = transport->Send(call);
                if (std::holds_alternative<HttpReply>(outcome) &&
                    std::get<HttpReply>(outcome).body == Json{{"translatedText", "[fr] " + text}}.dump())
                    ++right;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(right.load(), 30);
}

#ifndef _WIN32
// OpenSSL's default paths: SSL_CERT_FILE names the system's bundle instead of the built-in one.
TEST(HttpTransport, TrustsTheBundleSslCertFileNames) {
    Session session;
    const char* before = std::getenv("SSL_CERT_FILE");
    std::string saved = before ? before : "";
    ::setenv("SSL_CERT_FILE", TheFakes().ca.c_str(), 1);
    HttpCall call;
    call.method = "GET";
    call.url = session.Base() + "/_last?api=none";
    HttpOutcome outcome = Transport("")->Send(call);
    if (before)
        ::setenv("SSL_CERT_FILE", saved.c_str(), 1);
    else
        ::unsetenv("SSL_CERT_FILE");
    EXPECT_EQ(Session::Status(outcome), 200);
}
#endif

TEST(OpenAIEngine, LeavesThinkOutOnceTheEndpointRefusesIt) {
    Session session;
    session.Script("openai", {{"status", 400},
                              {"body", R"({"error": {"message": "Unrecognized request argument supplied: think"}})"},
                              {"times", 1}});
    OpenAIEngine engine({session.Base() + "/v1", "m", "", 10s}, Transport(TheFakes().ca));
    EngineResult result = engine.Translate("en_fr", "hello");
    ASSERT_TRUE(result.ok) << result.text;
    Json last = session.Last("openai");
    EXPECT_EQ(last.value("count", 0), 2);
    EXPECT_FALSE(last["json"].contains("think"));
    ASSERT_TRUE(engine.Translate("en_fr", "again").ok);
    EXPECT_FALSE(session.Last("openai")["json"].contains("think"));
}

TEST(DeepLEngine, ChoosesTheFreeApiForAFreeKey) {
    EXPECT_EQ(DefaultDeepLUrl("0123-abcd:fx"), "https://api-free.deepl.com");
    EXPECT_EQ(DefaultDeepLUrl("0123-abcd"), "https://api.deepl.com");
}

// An engine that covers no pair, as Apertium covers only some.
class CoversNothing : public TranslationEngine {
public:
    std::string_view Name() const override { return "partial"; }
    bool Covers(std::string_view) const override { return false; }
    EngineResult Translate(std::string_view, std::string_view) override { return EngineFailed("asked"); }
};

TEST(EngineChain, MovesOnToTheNextEngineAndFailsOnlyWhenAllHave) {
    Session session;
    auto transport = Transport(TheFakes().ca);
    auto untrusted = Transport(TheFakes().untrustedCa);
    auto chainOf = [&](std::vector<std::unique_ptr<TranslationEngine>> engines, std::size_t cache = 0) {
        return EngineChain(std::move(engines), std::make_unique<PhrasebookEngine>(), cache);
    };
    DeepLSettings deepl;
    deepl.key = "k:fx";
    deepl.url = session.Base();
    session.Script("deepl", {{"status", 456}, {"body", "{}"}});

    std::vector<std::unique_ptr<TranslationEngine>> engines;
    engines.push_back(std::make_unique<CoversNothing>());
    engines.push_back(std::make_unique<DeepLEngine>(deepl, transport));
    engines.push_back(std::make_unique<MyMemoryEngine>(MyMemorySettings{session.Base(), "", 10s}, transport));
    engines.push_back(std::make_unique<LibreTranslateEngine>(LibreTranslateSettings{session.Base(), "", 10s}, transport));
    EngineChain chain = chainOf(std::move(engines), 100);
    EXPECT_EQ(chain.Names(), "partial,deepl,mymemory,libretranslate");

    ChainAnswer answer = chain.Translate("en_fr", "hello");
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.answeredBy, "mymemory");
    EXPECT_EQ(answer.translation, "[fr] hello");
    EXPECT_EQ(answer.failures, std::vector<std::string>{"deepl: quota used up (456)"});

    // Past MyMemory's limit of 500 bytes.
    const std::string longText(501, 'a');
    answer = chain.Translate("en_fr", longText);
    EXPECT_EQ(answer.answeredBy, "libretranslate");
    EXPECT_EQ(answer.failures,
              (std::vector<std::string>{"deepl: quota used up (456)", "mymemory: text over 500 bytes"}));

    // Asked again: from the cache, no request.
    const long before = session.Last("libretranslate").value("count", 0L);
    answer = chain.Translate("en_fr", longText);
    EXPECT_TRUE(answer.ok && answer.cached);
    EXPECT_EQ(answer.translation, "[fr] " + longText);
    EXPECT_EQ(session.Last("libretranslate").value("count", 0L), before);

    std::vector<std::unique_ptr<TranslationEngine>> failing;
    failing.push_back(std::make_unique<DeepLEngine>(deepl, transport));
    failing.push_back(std::make_unique<MyMemoryEngine>(
        MyMemorySettings{ElsewhereInThePool(session.Base()), "", 10s}, untrusted));
    EngineChain allFail = chainOf(std::move(failing));
    answer = allFail.Translate("de_en", "Hallo");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(JoinFailures(answer.failures), "deepl: quota used up (456); mymemory: certificate not trusted");

    // A pair no engine of the chain covers goes to the phrase book.
    std::vector<std::unique_ptr<TranslationEngine>> partial;
    partial.push_back(std::make_unique<CoversNothing>());
    EngineChain fallback = chainOf(std::move(partial));
    answer = fallback.Translate("en_fr", "hello");
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.answeredBy, "phrasebook");
}

}  // namespace
}  // namespace quillmar::service
