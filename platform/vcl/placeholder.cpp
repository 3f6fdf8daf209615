namespace vcl { int placeholder = 0; }
