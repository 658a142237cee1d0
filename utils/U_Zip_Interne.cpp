/*
 * Turns a path into an open libzip handle and reads entries back through it. OuvrirLecture
 * resolves the path, checks the signature and gives the handle to the caller's TArchive, which
 * must stay alive while the entry helpers use it. It shows no warning itself: the caller picks
 * one, or silence, from the TOuverture returned.
 */
#include "U_Zip_Interne.h"

#include "CheminWindows.h"
#include "Exceptions.h"
#include "SysUtils.h"
#include "ZubMessageDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ZipInterne {

void Avertir(const QString& Message)
{
    AfficherMessage(Message, mtWarning, {mbOK});
}

void AvertirPasUneArchive(const QString& Fichier)
{
    Avertir(Format(QStringLiteral("Le fichier \"%s\" n'est pas une archive !"), {Fichier}));
}

QString CheminLocal(const QString& Chemin)
{
    const QString local = CheminWindows::VersLocal(Chemin);
    // Without this exit, an empty path would resolve to the current folder.
    if (local.isEmpty())
        return local;
    return QDir::cleanPath(QDir::current().absoluteFilePath(local));
}

TOuverture OuvrirLecture(const QString& Fichier, TArchive& Archive)
{
    const QString local = CheminLocal(Fichier);
    if (local.isEmpty() || !QFileInfo(local).isFile())
        return TOuverture::Absente;
    QFile entete(local);
    if (!entete.open(QIODevice::ReadOnly))
        throw EInOutError(Format(QStringLiteral("Impossible d'ouvrir le fichier \"%s\" : %s"),
                                 {Fichier, entete.errorString()}));
    // A file shorter than two bytes, even an empty one, also ends here.
    if (entete.read(2) != "PK")
        return TOuverture::PasUneArchive;
    entete.close();
    int erreur = 0;
    Archive.reset(zip_open(QFile::encodeName(local).constData(), ZIP_RDONLY, &erreur));
    if (Archive)
        return TOuverture::Ouverte;
    // The file could be read: whatever libzip finds wrong in it (a directory pointing past the
    // end, bad offsets, an unknown method) makes it no archive, save a lack of memory.
    if (erreur != ZIP_ER_MEMORY && erreur != ZIP_ER_OPEN)
        return TOuverture::PasUneArchive;
    // Only a lack of memory or a failed opening gets this far; the text is copied before
    // zip_error_fini frees it.
    zip_error_t detail;
    zip_error_init_with_code(&detail, erreur);
    const QString cause = QString::fromUtf8(zip_error_strerror(&detail));
    zip_error_fini(&detail);
    throw EInOutError(Format(QStringLiteral("Impossible d'ouvrir l'archive \"%s\" : %s"), {Fichier, cause}));
}

QString NomEntree(zip_t* Archive, zip_uint64_t Index)
{
    // libzip converts the name to UTF-8; a null name becomes empty, which EstDossier takes for a
    // file.
    const char* nom = zip_get_name(Archive, Index, ZIP_FL_ENC_GUESS);
    return nom ? QString::fromUtf8(nom).replace(QLatin1Char('\\'), QLatin1Char('/')) : QString();
}

bool EstDossier(const QString& Nom)
{
    return Nom.endsWith(QLatin1Char('/'));
}

zip_int64_t PremierFichier(zip_t* Archive)
{
    // With "doc/" then "doc/a.txt", the result is 1.
    const zip_int64_t nombre = zip_get_num_entries(Archive, 0);
    for (zip_int64_t i = 0; i < nombre; ++i)
        if (!EstDossier(NomEntree(Archive, i)))
            return i;
    return -1;
}

bool LireEntierement(zip_t* Archive, zip_uint64_t Index, const QByteArray& MotDePasse)
{
    zip_file_t* fichier = MotDePasse.isEmpty()
                              ? zip_fopen_index(Archive, Index, 0)
                              : zip_fopen_index_encrypted(Archive, Index, 0, MotDePasse.constData());
    if (!fichier)
        return false;
    char tampon[65536];
    zip_int64_t lus = 0;
    // The data is dropped, but reading to the end matters: a wrong password can pass the short
    // header check and show up only as a later error, giving a negative count.
    while ((lus = zip_fread(fichier, tampon, sizeof tampon)) > 0) {
    }
    zip_fclose(fichier);
    return lus == 0;
}

} // namespace ZipInterne
