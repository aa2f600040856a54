/*
 * Checks the rules of a string-keyed hash table and of a list that grows in blocks. The table
 * keeps the first entry of a name, finds numbers by their hex text and locks itself while a
 * snapshot of its elements is out. Broken preconditions end the process, so they are tested as
 * deaths, which run in a child process and leave the parent's objects as they were.
 */
#include "ReportCapture.h"

#include "game/engine3d/util/ListaDin.h"
#include "game/engine3d/util/TablaHash.h"

#include <gtest/gtest.h>

namespace {

// Only the addresses matter, as payloads that can be told apart; the values are not read.
int gData[4];

} // namespace

TEST(TablaHash, DuplicatesKeepTheFirstDataAndWarnOnlyWhenAsked) {
  ReportCapture capture;
  CTablaHash table(17);
  EXPECT_EQ(table.insertar("Acero", &gData[0], 1), 0);
  // The last argument decides whether a duplicate is reported; the insert fails either way.
  EXPECT_EQ(table.insertar("Acero", &gData[1], 0), -1);
  EXPECT_TRUE(ReportCapture::Reports().empty());
  EXPECT_EQ(table.insertar("Acero", &gData[2], 1), -1);
  ASSERT_EQ(ReportCapture::Reports().size(), 1u);
  // \xED is a single byte: the m after it is no hex digit and ends the escape.
  EXPECT_EQ(ReportCapture::Reports()[0].text, "CTablaHash: S\xEDmbolo ya definido:\n'Acero'");
  EXPECT_EQ(ReportCapture::Reports()[0].severity, 0);

  void* found = nullptr;
  EXPECT_EQ(table.buscar_cadena("Acero", &found), 0);
  EXPECT_EQ(found, &gData[0]);
  EXPECT_EQ(table.buscar_cadena("acero", nullptr), -1); // letter case counts
  // With no array given the call returns the number of elements; the two refused inserts added
  // none.
  EXPECT_EQ(table.obt_elems(nullptr, 0), 1);
}

TEST(TablaHash, NumbersAreNamedByEightHexDigits) {
  CTablaHash table(5);
  ASSERT_EQ(table.insertar_dword(255, &gData[1], 0), 0);
  void* found = nullptr;
  EXPECT_EQ(table.buscar(255, &found), 0);
  EXPECT_EQ(found, &gData[1]);
  EXPECT_EQ(table.buscar_cadena("000000FF", nullptr), 0);
  EXPECT_EQ(table.buscar_cadena("000000ff", nullptr), -1);
  // 0x1FF shares its low byte with 255, but its name would be 000001FF.
  EXPECT_EQ(table.buscar(0x1FF, nullptr), -1);
  // The PJW hash of "A" is 65.
  EXPECT_EQ(table.indice("A"), 65 % 5);
}

TEST(TablaHash, SnapshotsLockTheTableAndListNewestFirstPerBucket) {
  // With a single bucket all names collide, so the order inside the bucket is the order of the
  // whole list.
  CTablaHash table(1);
  table.insertar("uno", &gData[0], 0);
  table.insertar("dos", &gData[1], 0);
  table.insertar("tres", &gData[2], 0);

  CTablaHash::Elem** list = nullptr;
  int count = 0;
  ASSERT_EQ(table.obt_lista(&list, &count), 0);
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(list[0]->nombre, "tres");
  EXPECT_STREQ(list[2]->nombre, "uno");
  EXPECT_EQ(table.bloquear, 1);
  EXPECT_DEATH(table.insertar("cuatro", nullptr, 0), "bloquear");

  CTablaHash::Elem* some[2];
  // Room for two of three elements is an error, not a shortened copy.
  EXPECT_EQ(table.obt_elems(some, 2), -1);

  table.liberar_lista(&list);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(table.bloquear, 0);
  EXPECT_EQ(table.insertar("cuatro", nullptr, 0), 0);

  CTablaHash empty(3);
  ASSERT_EQ(empty.obt_lista(&list, &count), 0);
  EXPECT_EQ(count, 0);
  empty.liberar_lista(&list);
}

TEST(ListaDin, GrowsByWholeBlocksAndKeepsItsElements) {
  LISTA_DIN_T* list = listadin_create_block(sizeof(int), 16);
  EXPECT_EQ(list->total, 0u);
  for (int i = 0; i < 17; ++i) {
    *static_cast<int*>(listadin_add_one(list)) = i * 10;
    if (i == 0) {
      EXPECT_EQ(list->total, 16u);
    }
  }
  // The 17th element does not fit the first block of 16, so a second whole block is added.
  EXPECT_EQ(list->total, 32u);
  EXPECT_EQ(list->usados, 17u);
  // Fetched after the last add, since growing may move the storage.
  const int* values = static_cast<const int*>(list->datos);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(values[i], i * 10);
  listadin_destroy(list);

  list = listadin_create(8);
  EXPECT_EQ(list->tam_blq, 256);
  listadin_add(list, 300);
  // 300 elements need two blocks of 256, hence 512.
  EXPECT_EQ(list->total, 512u);
  EXPECT_EQ(list->usados, 300u);
  listadin_clear(list);
  EXPECT_EQ(list->datos, nullptr);
  listadin_clear(list); // no storage: stays empty and valid
  EXPECT_EQ(list->total, 0u);
  EXPECT_EQ(list->num_id, NUM_ID_LISTA_DIN_T);
  EXPECT_DEATH(listadin_add(list, 0), "num > 0");
  listadin_destroy(list);

  EXPECT_DEATH(listadin_create_block(4, 0), "tam_blq > 0");
  EXPECT_DEATH(listadin_check(nullptr), "din");
}
