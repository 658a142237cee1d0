// Version information of files other than the running program: a Windows file's version
// resource, a shared library's versioned name.
#include "TStringList.h"
#include "U_InfosVersionFichier.h"
#include "U_UtilsDivers.h"
#include "U_ZUBVersionFichier.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void Ajouter16(QByteArray& o, quint32 v)
{
    o.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

void Ajouter32(QByteArray& o, quint32 v)
{
    Ajouter16(o, v & 0xFFFF);
    Ajouter16(o, v >> 16);
}

void Aligner(QByteArray& o)
{
    while (o.size() % 4)
        o.append('\0');
}

void Ecrire16(QByteArray& o, qsizetype pos, quint32 v)
{
    o[pos] = char(v & 0xFF);
    o[pos + 1] = char((v >> 8) & 0xFF);
}

// One block of a version resource: length, value length, type, key, value, children.
QByteArray Bloc(const QString& Cle, const QByteArray& Valeur, bool Texte, const QByteArray& Enfants = {})
{
    QByteArray o(6, '\0');
    for (QChar c : Cle)
        Ajouter16(o, c.unicode());
    Ajouter16(o, 0);
    Aligner(o);
    o += Valeur;
    Aligner(o);
    o += Enfants;
    Ecrire16(o, 0, static_cast<quint32>(o.size()));
    Ecrire16(o, 2, static_cast<quint32>(Texte ? Valeur.size() / 2 : Valeur.size()));
    Ecrire16(o, 4, Texte ? 1 : 0);
    return o;
}

QByteArray Chaine(const QString& Nom, const QString& Valeur)
{
    QByteArray v;
    for (QChar c : Valeur)
        Ajouter16(v, c.unicode());
    Ajouter16(v, 0);
    QByteArray bloc = Bloc(Nom, v, true);
    Aligner(bloc);
    return bloc;
}

// A 32-bit PE file whose only section holds a version resource: file version 24.1.2.36, strings
// in the table of the translation French / Windows-1252.
QByteArray FichierPE(bool AvecTraduction)
{
    QByteArray fixe;
    for (quint32 v : {0xFEEF04BDu, 0x10000u, (24u << 16) | 1u, (2u << 16) | 36u, (24u << 16) | 1u, 0u, 0x3Fu, 0u, 4u, 1u, 0u, 0u, 0u})
        Ajouter32(fixe, v);
    const QByteArray chaines = Chaine("CompanyName", "Editeur") + Chaine("FileDescription", "Programme d'essai")
                               + Chaine("FileVersion", "24.1.2.36") + Chaine("Commentaire", "ignoré");
    QByteArray enfants = Bloc("StringFileInfo", {}, true, Bloc("040C04E4", {}, true, chaines));
    Aligner(enfants);
    if (AvecTraduction) {
        QByteArray traduction;
        Ajouter16(traduction, 0x040C);
        Ajouter16(traduction, 0x04E4);
        enfants += Bloc("VarFileInfo", {}, true, Bloc("Translation", traduction, false));
    }
    const QByteArray version = Bloc("VS_VERSION_INFO", fixe, false, enfants);

    QByteArray ressources;
    const auto repertoire = [&](quint32 Nom, quint32 Cible) {
        for (quint32 v : {0u, 0u, 0u})
            Ajouter32(ressources, v);
        Ajouter16(ressources, 0);
        Ajouter16(ressources, 1);
        Ajouter32(ressources, Nom);
        Ajouter32(ressources, Cible);
    };
    repertoire(16, 0x80000018);
    repertoire(1, 0x80000030);
    repertoire(0x040C, 0x48);
    for (quint32 v : {0x1000u + 0x58u, static_cast<quint32>(version.size()), 0u, 0u})
        Ajouter32(ressources, v);
    ressources += version;

    QByteArray pe(0x40, '\0');
    pe[0] = 'M';
    pe[1] = 'Z';
    pe[0x3C] = 0x40;
    pe += QByteArray("PE\0\0", 4);
    for (quint32 v : {0x14Cu, 1u, 0u, 0u, 0u, 0u, 0u, 0u})
        Ajouter16(pe, v);
    Ajouter16(pe, 224);
    Ajouter16(pe, 0x102);
    QByteArray optionnel(224, '\0');
    Ecrire16(optionnel, 0, 0x10B);
    Ecrire16(optionnel, 92, 16);
    Ecrire16(optionnel, 96 + 16, 0x1000 & 0xFFFF);
    Ecrire16(optionnel, 96 + 18, 0x1000 >> 16);
    Ecrire16(optionnel, 96 + 20, static_cast<quint32>(ressources.size()));
    pe += optionnel;
    QByteArray section(".rsrc\0\0\0", 8);
    for (quint32 v : {static_cast<quint32>(ressources.size()), 0x1000u, static_cast<quint32>(ressources.size()), 0x200u, 0u, 0u, 0u})
        Ajouter32(section, v);
    section.resize(40, '\0');
    pe += section;
    pe.resize(0x200, '\0');
    return pe + ressources;
}

QString EcrireOctets(const QTemporaryDir& Dossier, const QString& Nom, const QByteArray& Octets)
{
    QFile f(Dossier.filePath(Nom));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Octets);
    return f.fileName();
}

TEST(InfosVersionFichier, RessourceDUnFichierWindows)
{
    QTemporaryDir dossier;
    const QString programme = EcrireOctets(dossier, "outil.exe", FichierPE(true));
    TStringList liste;
    LireInfosVersion(programme, liste);
    EXPECT_EQ(liste.ToStringList(),
              (QStringList{"FileDescription=Programme d'essai", "CompanyName=Editeur", "FileVersion=24.1.2.36"}));
    EXPECT_EQ(ZUBVersionFichier::ObtenirChaineDepuisFichier(programme, zubfvfMajMinSsVerConstr), "24.01.02.36");

    // Without a translation table the strings are not looked up; the fixed version stays.
    const QString sansTraduction = EcrireOctets(dossier, "sans.dll", FichierPE(false));
    TStringList vide;
    LireInfosVersion(sansTraduction, vide);
    EXPECT_EQ(vide.Count(), 0);
    EXPECT_EQ(ZUBVersionFichier::ObtenirChaineDepuisFichier(sansTraduction, zubfvfMajMin), "24.1");
}

// Every cut of the file, and a few bytes changed in its tables, give an answer without fault: no
// version leaves nothing read behind, and what a cut file gives is what the whole file holds.
TEST(InfosVersionFichier, FichierWindowsAbime)
{
    QTemporaryDir dossier;
    const QByteArray complet = FichierPE(true);
    TInfosVersionFichier entier;
    ASSERT_TRUE(LireInfosVersionFichier(EcrireOctets(dossier, "complet.exe", complet), entier));
    const auto sansVersionRienDeLu = [](bool Lue, const TInfosVersionFichier& Infos, qsizetype Ou) {
        if (Lue) return;
        EXPECT_FALSE(Infos.VersionFixe) << Ou;
        EXPECT_TRUE(Infos.Chaines.isEmpty()) << Ou;
    };
    int sansVersion = 0;
    for (qsizetype taille = 0; taille < complet.size(); taille += 7) {
        TInfosVersionFichier infos;
        const bool lue = LireInfosVersionFichier(EcrireOctets(dossier, "coupe.exe", complet.left(taille)), infos);
        sansVersionRienDeLu(lue, infos, taille);
        if (!lue) {
            ++sansVersion;
            continue;
        }
        if (infos.VersionFixe) {
            EXPECT_TRUE(infos.Fixe == entier.Fixe) << taille;
        }
        for (const auto& chaine : infos.Chaines) EXPECT_TRUE(entier.Chaines.contains(chaine)) << taille;
    }
    EXPECT_GT(sansVersion, 0);
    for (qsizetype position : {0x3C, 0x46, 0x5C, 0x200 + 0x10, 0x200 + 0x4C, 0x200 + 0x58, 0x200 + 0x5A}) {
        QByteArray abime = complet;
        abime[position] = char(0xFF);
        abime[position + 1] = char(0x7F);
        TInfosVersionFichier infos;
        sansVersionRienDeLu(LireInfosVersionFichier(EcrireOctets(dossier, "abime.exe", abime), infos), infos, position);
    }
}

TEST(InfosVersionFichier, BibliothequePartagee)
{
    QTemporaryDir dossier;
    const QString bibliotheque = EcrireOctets(dossier, "libessai.so.3.12.1", "\x7F" "ELF");
    ASSERT_TRUE(QFile::link(bibliotheque, dossier.filePath("libessai.so")));
    TStringList liste;
    LireInfosVersion(dossier.filePath("libessai.so"), liste);
    EXPECT_EQ(liste.ToStringList(),
              (QStringList{"FileVersion=3.12.1", "OriginalFileName=libessai.so.3.12.1", "ProductVersion=3.12.1"}));
    EXPECT_EQ(ZUBVersionFichier::ObtenirChaineDepuisFichier(dossier.filePath("libessai.so"), zubfvfMajMinSsVerConstr),
              "3.12.01.0");
    EXPECT_EQ(ZUBVersionFichier::ObtenirChaineDepuisFichier(EcrireOctets(dossier, "notes.txt", "x"), zubfvfMajMin),
              "<Pas de version>");
}

} // namespace
