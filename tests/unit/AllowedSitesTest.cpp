#include "watch/AllowedSites.h"
#include "fakes/FakePlatform.h"
#include "watch/Allowances.h"

#include <gtest/gtest.h>

using watch::AllowedSites;

namespace {

QString normalized(const char* text) {
    return AllowedSites::normalize(QString::fromUtf8(text)).value_or(QStringLiteral("<none>"));
}

} // namespace

TEST(AllowedSites, EntriesBecomeHostNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"exemple.fr", "exemple.fr"},
        {"  Exemple.FR  ", "exemple.fr"},
        {"https://exemple.fr/page?q=1#haut", "exemple.fr"},
        {"HTTP://user:secret@Exemple.fr:8080/x", "exemple.fr"},
        {"exemple.fr:443", "exemple.fr"},
        {"exemple.fr:", "exemple.fr"},
        {"exemple.fr.", "exemple.fr"},
        {"*.exemple.fr", "exemple.fr"},
        {"exemple.fr\\chemin", "exemple.fr"},
        {"ads_cdn.exemple.fr", "ads_cdn.exemple.fr"},
        {"localhost", "localhost"},
        {"127.0.0.1", "127.0.0.1"},
        {"http://192.168.1.20:8080/", "192.168.1.20"},
        // International names in their ASCII form.
        {"Bébé.fr", "xn--bb-bjab.fr"},
        {"xn--bb-bjab.fr", "xn--bb-bjab.fr"},
    };
    for (const auto& [entry, host] : cases)
        EXPECT_EQ(normalized(entry), QString::fromUtf8(host)) << entry;
}

// A leading "www." names the site itself, so the site and all its subdomains are allowed;
// it stays where dropping it would leave a top-level domain, and on a numeric address.
TEST(AllowedSites, LeadingWwwMeansTheSite) {
    EXPECT_EQ(normalized("www.exemple.fr"), "exemple.fr");
    EXPECT_EQ(normalized("https://WWW.exemple.co.uk/"), "exemple.co.uk");
    EXPECT_EQ(normalized("www.com"), "www.com");
    EXPECT_EQ(normalized("www2.exemple.fr"), "www2.exemple.fr");
    EXPECT_EQ(normalized("m.www.exemple.fr"), "m.www.exemple.fr");
}

TEST(AllowedSites, WhatIsNoSiteIsRefused) {
    for (const char* entry :
         {"", "   ", "fr", "pas un site", "http://", "exemple..fr", ".exemple.fr", "-a.fr", "a-.fr",
          "exemple.fr:http", "http://[::1]/", "10.1", "1.2.3.4.5", "300.1.1.1", "a.123",
          "exemple.fr!", "a@", "*.", "https:///path"})
        EXPECT_FALSE(AllowedSites::normalize(QString::fromUtf8(entry)).has_value()) << entry;
    EXPECT_FALSE(AllowedSites::normalize(QString(64, u'a') + ".fr").has_value());
    EXPECT_TRUE(AllowedSites::normalize(QString(63, u'a') + ".fr").has_value());
}

TEST(AllowedSites, AHostIsAllowedByItselfOrADomainAboveIt) {
    AllowedSites sites;
    sites.assign({"journal.example", "192.168.1.20", "xn--bb-bjab.fr"});
    EXPECT_TRUE(sites.allows("http://journal.example/pub"));
    EXPECT_TRUE(sites.allows("https://m.journal.example:8443/x"));
    EXPECT_TRUE(sites.allows("http://a.b.journal.example."));
    EXPECT_TRUE(sites.allows("HTTP://JOURNAL.EXAMPLE/"));
    EXPECT_FALSE(sites.allows("http://notjournal.example/"));
    EXPECT_FALSE(sites.allows("http://journal.example.evil.test/"));
    EXPECT_FALSE(sites.allows("http://evil.test/journal.example"));
    EXPECT_FALSE(sites.allows("http://evil.test/?u=http://journal.example/"));
    EXPECT_FALSE(sites.allows("http://journal.example@evil.test/"));
    // Numeric addresses only as they are.
    EXPECT_TRUE(sites.allows("http://192.168.1.20/"));
    EXPECT_FALSE(sites.allows("http://10.192.168.1.20/"));
    // An address in another form of the same international name.
    EXPECT_TRUE(sites.allows("http://www.bébé.fr/"));
    EXPECT_FALSE(sites.allows("about:blank"));
    EXPECT_FALSE(sites.allows(""));
    EXPECT_EQ(sites.entryFor("www.m.journal.example"), QStringLiteral("journal.example"));
}

TEST(AllowedSites, ListStaysInReadingOrderWithoutRepeats) {
    AllowedSites sites;
    int inserted = 0;
    QObject::connect(&sites, &controls::RowSource::inserted, [&](int, int) { ++inserted; });
    sites.assign({"zeta.fr", "alpha.fr", "zeta.fr"});
    EXPECT_EQ(sites.hosts(), (QStringList{"alpha.fr", "zeta.fr"}));
    EXPECT_EQ(sites.add("xn--bb-bjab.fr"), 1); // shown as bébé.fr, between alpha and zeta
    EXPECT_EQ(sites.add("alpha.fr"), 0);
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(sites.cell(1, 0), QString::fromUtf8("bébé.fr"));
    sites.removeAt(0);
    EXPECT_FALSE(sites.allows("http://alpha.fr/"));
    EXPECT_TRUE(sites.allows("http://zeta.fr/"));
}

// The window the user asked to open anyway is spared once, while it shows that page.
TEST(Allowances, AGrantSparesTheFirstWindowShowingTheAddressUntilItLeaves) {
    fakes::FakeClock clock;
    AllowedSites sites;
    watch::Allowances allowances(sites, clock);
    EXPECT_FALSE(allowances.spares(1, "http://ads.example/pub"));
    allowances.grantOnce("http://ads.example/pub/");
    EXPECT_FALSE(allowances.spares(1, "http://ads.example/other"));
    EXPECT_TRUE(allowances.spares(2, "http://ads.example/pub#top"));
    EXPECT_TRUE(allowances.spares(2, "http://ads.example/pub"));
    EXPECT_FALSE(allowances.spares(3, "http://ads.example/pub")) << "used once";
    EXPECT_FALSE(allowances.spares(2, "http://ads.example/pub?next"));
    EXPECT_FALSE(allowances.spares(2, "http://ads.example/pub")) << "gone elsewhere, judged again";

    // A grant nobody takes within a minute lapses.
    allowances.grantOnce("http://late.example/");
    clock.set(clock.now().addSecs(61));
    EXPECT_FALSE(allowances.spares(4, "http://late.example/"));

    // A request is spared when the page asked for or the page asking is of an allowed site.
    sites.assign({"journal.example"});
    EXPECT_TRUE(allowances.sparesRequest("http://journal.example/", "http://ads.example/"));
    EXPECT_TRUE(allowances.sparesRequest("http://ads.example/", "http://m.journal.example/"));
    EXPECT_FALSE(allowances.sparesRequest("http://ads.example/", ""));
}
