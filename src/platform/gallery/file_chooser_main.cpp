// casino-file-chooser MIME: shows the desktop's native "open one file" chooser (GTK's, which
// goes through the desktop portal where one runs) filtered to MIME, and prints the chosen
// file's path on one line. Prints nothing when the player cancels. Exit status 2 when no
// chooser can open (no display).
#include <gtk/gtk.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "casino-file-chooser: no display for the file chooser\n");
    return 2;
  }
  const char* mime = argc > 1 ? argv[1] : "image/*";
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_add_mime_type(filter, mime);
  gtk_file_filter_set_name(filter, mime);
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    if (char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) {
      std::printf("%s\n", path);
      g_free(path);
    }
  }
  g_object_unref(chooser);
  return 0;
}
