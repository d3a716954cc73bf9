// Writes a script without its comments and spaces: parsed with acorn and printed again by
// the terser that emscripten itself uses for its output (both come with Debian's emscripten).
// Nothing is renamed or rewritten, so what runs is the source as written.
//   node minify.js IN.js OUT.js
'use strict';
const fs = require('fs');
const path = require('path');
const acorn = require('acorn');
const emscripten = path.dirname(fs.realpathSync(require('child_process')
  .execFileSync('sh', ['-c', 'command -v emcc']).toString().trim()));
const terser = require(path.join(emscripten, 'third_party', 'terser'));

const [input, output] = process.argv.slice(2);
const tree = acorn.parse(fs.readFileSync(input, 'utf8'), { ecmaVersion: 2020 });
fs.writeFileSync(output, terser.AST_Node.from_mozilla_ast(tree).print_to_string({ beautify: false }) + '\n');
