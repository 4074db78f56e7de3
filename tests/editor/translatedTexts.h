/*
 * Supplies translations of the language table's texts for five languages, so tests can fill a
 * LanguageTableRecord with full-length wording. kTranslatedTexts holds one entry per text number,
 * each carrying the five translations in a fixed order, French first and Russian last.
 * AddTranslation copies one language's column of a list into the table through SetLanguageString,
 * and AddTranslations does the same for every language index from 1 up to kUsedLanguages. Either
 * can be given a shorter list in place of the full table, so a test can translate only some texts.
 */
#pragma once
// A language file's texts as translators might give them: every text of the table in French,
// Italian, Spanish, Greek and Russian, worded as a translator would, not cut to fit, so that
// the windows are looked at with real lengths. Where the colour program has built-in wording
// for the same control, the file takes it.

#include <array>
#include <span>

#include "editor/languageTable.h"

namespace glimora::test {

// One text number in the five languages, French first.
struct TranslatedText {
    // The text's number in the language table, passed straight to SetLanguageString; the table
    // below lists numbers 0 to 96 in order.
    int number;
    // UTF-16 literals, so Greek and Cyrillic need no conversion; position i holds language i + 1,
    // so position 0 is French (language 1) and position 4 is Russian (language 5).
    std::array<const char16_t*, 5> texts;
};

// clang-format off
inline constexpr TranslatedText kTranslatedTexts[] = {
    {0, {u"Fichier", u"Schedario", u"Fichero", u"Αρχείο", u"Файл"}},
    {1, {u"Nouveau projet", u"Nuovo progetto", u"Nuevo proyecto", u"Νέο έργο", u"Новый плэйлист"}},
    {2, {u"Ouvrir un projet", u"Apri progetto", u"Abrir proyecto", u"Άνοιγμα έργου", u"Открыть плэйлист"}},
    {3, {u"Enregistrer", u"Registrare", u"Guardar", u"Αποθήκευση έργου", u"Сохранить плэйлист"}},
    {4, {u"Enregistrer sous", u"Registrare con nome", u"Guardar como", u"Αποθήκευση ως", u"Сохранить плэйлист как"}},
    {5, {u"Quitter", u"Uscire", u"Salir", u"Έξοδος", u"Выход"}},
    {6, {u"Contrôle", u"Controllo", u"Control", u"Έλεγχος", u"Управление"}},
    {7, {u"Envoi", u"Inviare", u"Enviar", u"Στείλε", u"Послать"}},
    {8, {u"Synchroniser l'heure", u"Sincronizzare ora", u"Sincronizar hora", u"Συγχρονισμός ώρας", u"Синхронизация времени"}},
    {9, {u"Régler la luminosité", u"Regolare luminosità", u"Ajustar luminosidad", u"Φωτεινότητα", u"Установить яркость"}},
    {10, {u"Ouvrir/Fermer", u"Aprire/Chiudere", u"Abrir/Cerrar", u"Άνοιγμα/Κλείσιμο", u"Задать расписание"}},
    {11, {u"Langue", u"Lingua", u"Idioma", u"Γλώσσα", u"Язык"}},
    {12, {u"Anglais", u"Inglese", u"Inglés", u"Αγγλικά", u"Английский"}},
    {13, {u"Nouveau", u"Nuovo", u"Nuevo", u"Νέο", u"Новый"}},
    {14, {u"Ouvrir", u"Aprire", u"Abrir", u"Άνοιγμα", u"Открыть"}},
    {15, {u"Enregistrer", u"Registrare", u"Guardar", u"Αποθήκευση", u"Сохранить"}},
    {16, {u"Envoi", u"Inviare", u"Enviar", u"Αποστολή", u"Загрузить"}},
    {17, {u"Heure", u"Ora", u"Hora", u"Ώρα", u"Время"}},
    {18, {u"Lumière", u"Luce", u"Brillo", u"Φωτεινότητα", u"Яркость"}},
    {19, {u"O/F", u"A/C", u"A/C", u"Ω/Κ", u"Расписание"}},
    {20, {u"N°ID Croix", u"N°ID Croce", u"N°ID Cruz", u"Α/Α", u"ID"}},
    {21, {u"Récepteur", u"Ricevitore", u"Receptor", u"Δέκτης", u"Приёмник"}},
    {22, {u"Choix", u"Scelta", u"Elegir", u"Επιλογή", u"Выбор"}},
    {23, {u"Nom", u"Nome", u"Nombre", u"Όνομα", u"Имя"}},
    {24, {u"Boucle", u"Ciclo", u"Bucle", u"Επαναλ.", u"Повтор"}},
    {25, {u"Vitesse", u"Velocità", u"Velocidad", u"Ταχύτητα", u"Скорость"}},
    {26, {u"Liste de lecture", u"Lista di riproduzione", u"Lista de reproducción", u"Λίστα αναπαραγωγής", u"Плэйлист"}},
    {27, {u"Monter", u"Su", u"Subir", u"Πάνω", u"Вверх"}},
    {28, {u"Descendre", u"Giù", u"Bajar", u"Κάτω", u"Вниз"}},
    {29, {u"Aperçu de la liste", u"Anteprima lista", u"Vista previa de la lista", u"Προεπισκόπηση λίστας", u"Просмотр плэйлиста"}},
    {30, {u"Liste des animations", u"Lista animazioni", u"Lista de animaciones", u"Λίστα κινούμενων εικόνων", u"Список анимаций"}},
    {31, {u"Ajouter", u"Aggiungere", u"Añadir", u"Προσθήκη", u"Добавить"}},
    {32, {u"Supprimer", u"Eliminare", u"Borrar", u"Διαγραφή", u"Удалить"}},
    {33, {u"Durée(s)", u"Durata(s)", u"Duración(s)", u"Χρόνος(s)", u"Время(с)"}},
    {34, {u"Heure", u"Ora", u"Hora", u"Ώρα", u"Час"}},
    {35, {u"Date", u"Data", u"Fecha", u"Ημερομηνία", u"Дата"}},
    {36, {u"Température", u"Temperatura", u"Temperatura", u"Θερμοκρασία", u"Температура"}},
    {37, {u"Humidité", u"Umidità", u"Humedad", u"Υγρασία", u"Влажность"}},
    {38, {u"Parking", u"Parcheggio", u"Aparcamiento", u"Στάθμευση", u"Парковка"}},
    {39, {u"Flèches vers la plaque", u"Frecce verso la piastra", u"Flechas hacia la placa", u"Βέλη προς την πινακίδα", u"Стрелки к табличке"}},
    {40, {u"Flèches vers l'extérieur", u"Frecce verso l'esterno", u"Flechas hacia fuera", u"Βέλη προς τα έξω", u"Стрелки наружу"}},
    {41, {u"N° de boucles", u"N° di cicli", u"N° de bucles", u"Φορές", u"Повторы"}},
    {42, {u"Afficher les croix", u"Mostra le croci", u"Mostrar cruces", u"Σταυροί", u"Показать крест"}},
    {43, {u"Texte", u"Testo", u"Texto", u"Κείμενο", u"Текст"}},
    {44, {u"Police", u"Carattere", u"Fuente", u"Γραμματοσειρά", u"Шрифт"}},
    {45, {u"Taille", u"Misura", u"Tamaño", u"Μέγεθος", u"Размер"}},
    {46, {u"Couleur", u"Colore", u"Color", u"Χρώμα", u"Цвет"}},
    {47, {u"Écart", u"Scarto", u"Margen", u"Θέση", u"Сдвиг"}},
    {48, {u"Aperçu", u"Anteprima", u"Vista", u"Προβολή", u"Просмотр"}},
    {49, {u"Oui", u"Sì", u"Sí", u"Ναι", u"Да"}},
    {50, {u"Non", u"No", u"No", u"Όχι", u"Нет"}},
    {51, {u"Rouge", u"Rosso", u"Rojo", u"Κόκκινο", u"Красный"}},
    {52, {u"Vert", u"Verde", u"Verde", u"Πράσινο", u"Зелёный"}},
    {53, {u"Jaune", u"Giallo", u"Amarillo", u"Κίτρινο", u"Жёлтый"}},
    {54, {u"Bleu", u"Blu", u"Azul", u"Μπλε", u"Синий"}},
    {55, {u"Violet", u"Viola", u"Morado", u"Μωβ", u"Фиолетовый"}},
    {56, {u"Cyan", u"Ciano", u"Cian", u"Κυανό", u"Голубой"}},
    {57, {u"Blanc", u"Bianco", u"Blanco", u"Λευκό", u"Белый"}},
    {58, {u"Enregistrer les modifications avant de fermer ?", u"Registrare le modifiche prima di chiudere ?",
          u"Guardar las modificaciones antes de cerrar?", u"Να αποθηκευτούν οι αλλαγές πριν το κλείσιμο;",
          u"Сохранить изменения перед закрытием?"}},
    {59, {u"Envoi terminé", u"Invio completato", u"Envío completado", u"Οι πληροφορίες στάλθηκαν", u"Информация установлена"}},
    {60, {u"Double-cliquer sur le nom de l'animation pour la voir", u"Doppio click sul nome dell'animazione per vederla",
          u"Doble clic en el nombre de la animación para verla", u"Διπλό κλικ στο όνομα για προβολή",
          u"Дважды щелкните по имени анимации, чтобы её увидеть"}},
    {61, {u"Double cliquer pour fermer", u"Doppio click per chiudere", u"Doble clic para Cerrar", u"Διπλό κλικ: κλείσιμο",
          u"Дважды щелкните Закрыть"}},
    {62, {u"Heure réglée", u"Ora regolata", u"Hora ajustada", u"Η ώρα ρυθμίστηκε", u"Время установлено"}},
    {63, {u"Définir les heures d'ouverture et de fermeture", u"Definire orari d'apertura e di chiusura",
          u"Definición de los horarios de apertura y cerrada", u"ΚΑΘΟΡΙΣΜΟΣ ΑΝΟΙΧΤΟΥ ΚΑΙ ΚΛΕΙΣΤΟΥ ΧΡΟΝΟΥ",
          u"Задать расписание работы креста"}},
    {64, {u"PREMIER", u"PRIMO", u"PRIMERO", u"ΠΡΩΤΟ", u"Первый интервал"}},
    {65, {u"SECOND", u"SECONDO", u"SEGUNDO", u"ΔΕΥΤΕΡΟ", u"Второй интервал"}},
    {66, {u"Ouvert de:", u"Aperto di:", u"Abierto desde las:", u"ΑΝΟΙΧΤΟ ΑΠΟ:", u"Открыто от:"}},
    {67, {u"Et Fermé à:", u"E chiuso a:", u"Y cerrado a las:", u"ΚΑΙ ΚΛΕΙΣΤΟ ΑΠΟ:", u"До:"}},
    {68, {u"Régler", u"Imposta", u"Ajustar", u"ΚΑΘΟΡΙΣΜΟΣ", u"Установить"}},
    {69, {u"Fermer", u"Chiudi", u"Cerrar", u"ΚΛΕΙΣΤΟ", u"Закрыть"}},
    {70, {u"Affichage Heure Date Température Humidité hors plages horaires",
          u"Da chiuso il display mostra data, ora, temperatura e umidità",
          u"Cerrado, el display muestra fecha, hora, temperatura y humedad",
          u"ΟΤΑΝ ΚΛΕΙΝΕΙ,ΕΠΙΔΕΙΞΗ ΗΜΕΡΟΜΗΝΙΑΣ, ΩΡΑΣ, ΘΕΡΜΟΚΡΑΣΙΑΣ ΚΑΙ ΥΓΡΑΣΙΑΣ.",
          u"Показывать дату, время, температуру и влажность, когда выключен"}},
    {71, {u"Dim", u"Dom", u"Dom", u"Κυρ", u"Вс"}},
    {72, {u"Lun", u"Lun", u"Lun", u"Δευ", u"Пн"}},
    {73, {u"Mar", u"Mar", u"Mar", u"Τρι", u"Вт"}},
    {74, {u"Mer", u"Mer", u"Mié", u"Τετ", u"Ср"}},
    {75, {u"Jeu", u"Gio", u"Jue", u"Πεμ", u"Чт"}},
    {76, {u"Ven", u"Ven", u"Vie", u"Παρ", u"Пт"}},
    {77, {u"Sam", u"Sab", u"Sáb", u"Σαβ", u"Сб"}},
    {78, {u"Dimanche", u"Domenica", u"Domingo", u"Κυριακή", u"Воскресенье"}},
    {79, {u"Lundi", u"Lunedì", u"Lunes", u"Δευτέρα", u"Понедельник"}},
    {80, {u"Mardi", u"Martedì", u"Martes", u"Τρίτη", u"Вторник"}},
    {81, {u"Mercredi", u"Mercoledì", u"Miércoles", u"Τετάρτη", u"Среда"}},
    {82, {u"Jeudi", u"Giovedì", u"Jueves", u"Πέμπτη", u"Четверг"}},
    {83, {u"Vendredi", u"Venerdì", u"Viernes", u"Παρασκευή", u"Пятница"}},
    {84, {u"Samedi", u"Sabato", u"Sábado", u"Σάββατο", u"Суббота"}},
    {85, {u"Régler la luminosité", u"Regolare luminosità", u"Ajustar luminosidad", u"ΚΑΘΟΡΙΣΜΟΣ ΦΩΤΕΙΝΟΤΗΤΑΣ",
          u"Настройка яркости"}},
    {86, {u"A partir de:", u"Dalle:", u"Desde:", u"ΑΠΟ:", u"От:"}},
    {87, {u"Utiliser:", u"Utilizzare:", u"Utilizar:", u"ΧΡΗΣΗ:", u"Использовать:"}},
    {88, {u"Luminosité", u"Luminosità", u"Luminosidad", u"ΛΙΣΤΑ ΦΩΤΕΙΝΟΤΗΤΑΣ", u"Расписание яркости"}},
    {89, {u"SUCCÈS", u"SUCCESSO", u"ÉXITO", u"ΕΠΙΤΥΧΙΑ", u"УСПЕХ"}},
    {90, {u"ERREUR", u"ERRORE", u"ERROR", u"ΣΦΑΛΜΑ", u"ОШИБКА"}},
    {91, {u"Glimora", u"Glimora", u"Glimora", u"Glimora", u"Glimora"}},
    {92, {u"Français", u"Francese", u"Francés", u"Γαλλικά", u"Французский"}},
    {93, {u"Italien", u"Italiano", u"Italiano", u"Ιταλικά", u"Итальянский"}},
    {94, {u"Espagnol", u"Spagnolo", u"Español", u"Ισπανικά", u"Испанский"}},
    {95, {u"Grec", u"Greco", u"Griego", u"Ελληνικά", u"Греческий"}},
    {96, {u"Russe", u"Russo", u"Ruso", u"Ρωσικά", u"Русский"}},
};
// clang-format on

// Writes the translations of `language` (1 French .. 5 Russian) in `texts`, those above unless
// told otherwise, into `table`.
inline void AddTranslation(LanguageTableRecord& table, int language,
                           std::span<const TranslatedText> texts = kTranslatedTexts) {
    // Each entry writes its text for `language` at its own number, taken from position language -
    // 1. For example, AddTranslation(table, 3) reads position 2, the Spanish column, and writes
    // "Salir" at number 5. `language` must lie from 1 to 5, because position language - 1 is read
    // without a check. Numbers missing from `texts` keep whatever the table already held.
    for (const TranslatedText& text : texts)
        SetLanguageString(language, text.number, QString::fromUtf16(text.texts[size_t(language - 1)]), table);
}

// Writes every translation in `texts` into `table`.
inline void AddTranslations(LanguageTableRecord& table, std::span<const TranslatedText> texts = kTranslatedTexts) {
    // Starts at 1 because position 0 of each entry is language 1, so language 0 keeps what the
    // table already holds. Every later language index below kUsedLanguages is filled from the same
    // `texts`, so passing a shorter span translates only those numbers, in every language.
    for (int language = 1; language < kUsedLanguages; ++language) AddTranslation(table, language, texts);
}

}  // namespace glimora::test
